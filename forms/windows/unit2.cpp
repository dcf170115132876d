// The settings window: its controls and the handlers that set the compiler location.
#include "forms/windows/unit2.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "app/app_state.h"
#include "app/config_files.h"
#include "buildtools/compiler_search.h"
#include "platform/captured_process.h"
#include "platform/files.h"
#include "platform/os_values.h"
#include "forms/main_window/click_radio_button.h"
#include "forms/services/app_theme.h"
#include "forms/services/ui_seam.h"

namespace {

QString FromUtf8(const std::string& text) { return QString::fromStdString(text); }

std::string ToUtf8(const QString& text) { return text.toStdString(); }

// The directory box's text as bytes: while it still shows `shown` unchanged,
// those bytes themselves, so that a name that is not valid UTF-8 (shown with
// replacement characters) is written back exactly as it was read.
std::string BoxText(const QString& text, const std::string& shown) {
  // If `shown` holds a byte that is not valid UTF-8, the box displays U+FFFD in its place.
  // Converting that back would give the bytes of U+FFFD and name another directory, so the
  // untouched text returns `shown` itself. Once the text differs in even one character, all of it
  // is taken from the box.
  return text == FromUtf8(shown) ? shown : ToUtf8(text);
}

QLabel* MakeHeading(const QString& text, QWidget* parent, const char* name, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  QFont font(QStringLiteral("Segoe UI"));
  font.setStyleHint(QFont::SansSerif);  // another sans-serif face where Segoe UI is missing
  font.setPixelSize(13);
  font.setBold(true);
  label->setFont(font);
  KeepThemeColour(label, QPalette::WindowText, PanelRole::Link);  // blue
  label->setAccessibleName(text);
  // The size depends on the font, so this has to follow setFont().
  label->adjustSize();
  label->move(left, top);
  return label;
}

// Works for any button class with a (text, parent) constructor. The caption doubles as the
// accessible name; a caller whose caption says little adds a description of its own.
template <class Button>
Button* MakeButton(const QString& text, QWidget* parent, const char* name, QRect place) {
  auto* button = new Button(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(text);
  button->setGeometry(place);
  return button;
}

QRadioButton* MakeEncodingButton(const QString& text, QWidget* panel, const char* name, int top) {
  // The empty rectangle is only a placeholder: adjustSize() takes the size from the caption, and
  // move() then sets the position.
  auto* button = MakeButton<QRadioButton>(text, panel, name, QRect());
  button->adjustSize();
  button->move(8, top);
  return button;
}

}  // namespace

// The order of the four calls matters. CreateAids reads the positions of the radio buttons and
// extends the tab order, ConnectHandlers needs every button to exist, and FormCreate comes last so
// that the choice it checks already has its handler.
TForm2::TForm2(QWidget* parent)
    : SecondaryWindow(parent, QStringLiteral("Настройки"), 442, 353, Border::Fixed, true) {
  setObjectName(QStringLiteral("Form2"));
  CreateControls();
  CreateAids();
  ConnectHandlers();
  FormCreate();
}

void TForm2::CreateControls() {
  Label1 = MakeHeading(QStringLiteral("Компилятор MINGW:"), this, "Label1", 16, 16);
  RadioButton1 = MakeButton<ClickRadioButton>(QStringLiteral("По умолчанию MINGW"), this,
                                              "RadioButton1", QRect(16, 40, 150, 19));
  RadioButton6 = MakeButton<ClickRadioButton>(QStringLiteral("Встроенный MINGW"), this,
                                              "RadioButton6", QRect(16, 64, 133, 19));
  RadioButton2 = MakeButton<ClickRadioButton>(QStringLiteral("Выбрать MINGW"), this,
                                              "RadioButton2", QRect(16, 88, 112, 19));
  // The designed widths fit the captions in the designed font; where a wider
  // face stands in for it, the caption must not be cut off.
  for (QRadioButton* button : {static_cast<QRadioButton*>(RadioButton1),
                               static_cast<QRadioButton*>(RadioButton6),
                               static_cast<QRadioButton*>(RadioButton2)}) {
    // Buttons may grow but never shrink: at a designed width of 150, a size hint of 170 gives 170,
    // while a hint of 140 leaves 150.
    button->resize(std::max(button->width(), button->sizeHint().width()), button->height());
  }
  // No handler is connected yet, so this changes only the picture and leaves AppState alone.
  // FormCreate and FormActivate then show the stored mode.
  RadioButton1->setChecked(true);

  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setAccessibleName(QStringLiteral("Каталог MINGW"));
  Edit1->setGeometry(16, 112, 360, 23);

  Button2 = MakeButton<QPushButton>(QStringLiteral("..."), this, "Button2",
                                    QRect(384, 104, 48, 41));
  // The caption "..." tells a screen reader nothing, so the purpose is given here.
  Button2->setAccessibleDescription(QStringLiteral("Выбрать каталог MINGW"));

  Label3 = MakeHeading(QStringLiteral("Открывать файл в кодировке:"), this, "Label3", 16, 144);

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setAccessibleName(Label3->text());
  // Lowered outside, raised inside: an etched frame.
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setGeometry(16, 168, 192, 81);
  // Their own parent makes the encoding buttons a group apart from the compiler buttons.
  RadioButton3 = MakeEncodingButton(QStringLiteral("CP866"), Panel1, "RadioButton3", 8);
  RadioButton4 = MakeEncodingButton(QStringLiteral("CP1251"), Panel1, "RadioButton4", 32);
  RadioButton5 = MakeEncodingButton(QStringLiteral("UTF8"), Panel1, "RadioButton5", 56);
  RadioButton3->setChecked(true);

  Button3 = MakeButton<QPushButton>(QStringLiteral("Сохранить"), this, "Button3",
                                    QRect(184, 264, 123, 33));
  Button1 = MakeButton<QPushButton>(QStringLiteral("Закрыть"), this, "Button1",
                                    QRect(309, 264, 123, 33));
  // Keeps QDialog from making one of these a default button. SecondaryWindow relies on there being
  // none: Enter presses only the button that has the focus.
  for (QPushButton* button : {Button2, Button3, Button1}) button->setAutoDefault(false);

  QWidget* order[] = {Button1, RadioButton1, RadioButton2, Edit1,       Button2,
                      Button3, RadioButton3, RadioButton4, RadioButton5, RadioButton6};
  // Links each control to the one before it, so the array is the whole tab sequence. A control
  // added to the window needs a place here, or a link of its own as in CreateAids.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm2::CreateAids() {
  // Puts the explanation on the same line as its radio button by copying the button's y and
  // height, so the buttons must have their final place already. The tool tip repeats the text on
  // the button itself.
  const auto hint = [this](const QString& text, const char* name, QRadioButton* beside) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(text);
    label->setGeometry(176, beside->y(), 256, beside->height());
    beside->setToolTip(text);
    return label;
  };
  LabelHint1 = hint(QStringLiteral("gcc и g++ из путей поиска (PATH)"), "LabelHint1", RadioButton1);
  LabelHint6 = hint(QStringLiteral("папка MinGW рядом с Velmor"), "LabelHint6", RadioButton6);
  LabelHint2 = hint(QStringLiteral("папка, указанная ниже или кнопкой «...»"), "LabelHint2",
                    RadioButton2);

  Label4 = new QLabel(QStringLiteral("Найденные компиляторы:"), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setAccessibleName(Label4->text());
  Label4->setGeometry(224, 168, 208, 19);
  ComboBoxFound = new QComboBox(this);
  ComboBoxFound->setObjectName(QStringLiteral("ComboBoxFound"));
  ComboBoxFound->setAccessibleName(Label4->text());
  ComboBoxFound->setGeometry(224, 190, 208, 25);
  Button4 = MakeButton<QPushButton>(QStringLiteral("Взять найденный"), this, "Button4",
                                    QRect(224, 220, 208, 29));
  Button4->setAutoDefault(false);

  LabelSavePlace = new QLabel(this);
  LabelSavePlace->setObjectName(QStringLiteral("LabelSavePlace"));
  LabelSavePlace->setAccessibleName(QStringLiteral("Файл настроек"));
  LabelSavePlace->setWordWrap(true);
  // Lets the user select the path with the mouse and copy it.
  LabelSavePlace->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LabelSavePlace->setGeometry(16, 305, 416, 40);
  // RadioButton6 ends the chain made in CreateControls, so the list and its button follow it in
  // the tab order.
  setTabOrder(RadioButton6, ComboBoxFound);
  setTabOrder(ComboBoxFound, Button4);
}

void TForm2::ConnectHandlers() {
  // The click action is the bare handler; the runner set beside it is what puts an action inside
  // RunCommand, where an error ends in the general report. The lambdas copy `this` and the member
  // pointer, so nothing refers to the locals of this function later.
  const auto wire = [this](ClickRadioButton* button, void (TForm2::*handler)()) {
    button->SetClickAction([this, handler] { (this->*handler)(); });
    button->SetUserClickRunner([this](const ClickRadioButton::Action& action) {
      RunCommand(action);
    });
  };
  wire(RadioButton1, &TForm2::RadioButton1Click);
  wire(RadioButton6, &TForm2::RadioButton6Click);
  wire(RadioButton2, &TForm2::RadioButton2Click);
  connect(RadioButton1, &QRadioButton::toggled, this,
          [this] { RunCommand([this] { RadioButton1Change(); }); });
  // RunCommand also marks that a command is running. When the directory chooser takes the
  // activation and gives it back, SecondaryWindow therefore does not call Activated(), which would
  // reload the window in the middle of the command.
  connect(Button2, &QPushButton::clicked, this, [this] { RunCommand([this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { RunCommand([this] { Button3Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { RunCommand([this] { Button1Click(); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { RunCommand([this] { Button4Click(); }); });
}

// Runs once, from the constructor, before the window is shown. FormActivate brings the controls up
// to date again on each activation.
void TForm2::FormCreate() {
  if (AppState.CompilerMode == 1) RadioButton1->SetChecked(true);
  // Mode 2 puts the built-in folder beside the program, where it is now, into effect.
  if (AppState.CompilerMode == 2) RadioButton6->SetChecked(true);
  // Mode 3 is shown only on activation: checking "Выбрать MINGW" here would copy
  // the still empty box into CompilerDir and lose the stored directory.
  Edit1->setText(FromUtf8(AppState.CompilerDir));
}

// Called through Activated() whenever the window becomes active, except on return from its own
// dialogs. The controls are reloaded from AppState, and the search for compilers is repeated, so
// one installed in the meantime appears in the list.
void TForm2::FormActivate() {
  if (AppState.CompilerMode == 1) RadioButton1->SetChecked(true);
  if (AppState.CompilerMode == 2) RadioButton6->SetChecked(true);
  // By now the box holds the directory FormCreate put there, so the copying done in
  // RadioButton2Click keeps the stored value.
  if (AppState.CompilerMode == 3) RadioButton2->SetChecked(true);
  // Typed text that no handler has copied into CompilerDir is replaced here.
  Edit1->setText(FromUtf8(AppState.CompilerDir));
  ShowFoundCompilers();
  ShowSavePlace();
}

void TForm2::ShowFoundCompilers() {
  // The list is rebuilt on every activation; without clearing, the entries would pile up.
  ComboBoxFound->clear();
  const platform::OsValues& os = platform::NativeValues();
  for (const buildtools::FoundCompiler& found :
       buildtools::FindCompilers(os, AppState.ProgramDir, platform::ToolSearchPath(),
                                 &platform::FileExists)) {
    // An empty dirGcc marks a compiler found through the search path. Its entry shows the folder
    // where gcc lies, but there is no directory to store for it.
    const QString shown = found.dirGcc.empty()
                              ? QStringLiteral("пути поиска: %1").arg(FromUtf8(found.gccFolder))
                              : FromUtf8(found.dirGcc);
    // The visible text and the stored value are kept apart: Button4Click reads the item data,
    // which stays empty for a search path entry although its text names a folder.
    ComboBoxFound->addItem(shown, FromUtf8(found.dirGcc));
  }
  // Counted before the placeholder is added. With nothing found the count is 0 here and 1
  // afterwards, and the list and its button must still end up disabled.
  const bool any = ComboBoxFound->count() > 0;
  if (!any) ComboBoxFound->addItem(QStringLiteral("не найдено"));
  ComboBoxFound->setEnabled(any);
  Button4->setEnabled(any);
}

void TForm2::ShowSavePlace() {
  LabelSavePlace->setText(
      QStringLiteral("Настройки сохраняются в файл: %1").arg(FromUtf8(CompilerSettingsSavePath())));
}

void TForm2::Button4Click() {
  // The placeholder sits at index 0, so the index alone would not reject it; the disabled state
  // does. The test is needed because the method is public and can be called without the button.
  if (!ComboBoxFound->isEnabled() || ComboBoxFound->currentIndex() < 0) return;
  const std::string dir = ToUtf8(ComboBoxFound->currentData().toString());
  // The result selects the branch: 1 for the search path, 2 for the built-in folder, and anything
  // else is treated as a chosen directory.
  const long long mode = buildtools::CompilerModeOf({dir, {}}, AppState.ProgramDir);
  if (mode == 1) {
    RadioButton1->SetChecked(true);
    // Called directly as well, so the directory, the box and the mode are set whatever checking
    // the button did.
    RadioButton1Click();
  } else if (mode == 2) {
    RadioButton6->SetChecked(true);
    RadioButton6Click();
  } else {
    // The box and CompilerDir get the new directory before RadioButton2 is checked. Its handler
    // copies the box into CompilerDir, and with the old text still there it would bring the old
    // directory back.
    Edit1->setText(FromUtf8(dir));
    AppState.CompilerDir = dir;
    RadioButton1->SetChecked(false);
    RadioButton2->SetChecked(true);
    // RadioButton2Click writes only the directory, so this branch sets the mode itself.
    AppState.CompilerMode = 3;
  }
}

void TForm2::RadioButton1Click() {
  // Mode 1 goes with an empty directory, and the box is emptied with it.
  AppState.CompilerDir.clear();
  Edit1->setText(FromUtf8(AppState.CompilerDir));
  AppState.CompilerMode = 1;
}

void TForm2::RadioButton1Change() {}

void TForm2::RadioButton6Click() {
  AppState.CompilerMode = 2;
  // The name is appended with no delimiter, so ProgramDir has to end in one: "C:\Velmor\" gives
  // "C:\Velmor\MinGW".
  AppState.CompilerDir = AppState.ProgramDir + "MinGW";
  Edit1->setText(FromUtf8(AppState.CompilerDir));
}

void TForm2::RadioButton2Click() {
  // CompilerDir is passed as the text last shown, so an unedited box leaves its bytes as they
  // were.
  AppState.CompilerDir = BoxText(Edit1->text(), AppState.CompilerDir);
}

void TForm2::Button2Click() {
  // An empty optional means no directory was chosen; the box and CompilerDir then keep their
  // values.
  if (const std::optional<QString> chosen = Ui().ExistingDirectory(this)) {
    // The chooser may answer with "/" on Windows; command lines need the system's own delimiter.
    Edit1->setText(QDir::toNativeSeparators(*chosen));
    // Taken from the box after the delimiters were converted, so that both hold the same text: on
    // Windows "C:/MinGW" is stored as "C:\MinGW". This precedes checking RadioButton2, whose
    // handler compares the two.
    AppState.CompilerDir = ToUtf8(Edit1->text());
    RadioButton1->SetChecked(false);
    RadioButton2->SetChecked(true);
  }
  AppState.CompilerMode = 3;
}

void TForm2::Button3Click() {
  // Text typed into the box reaches CompilerDir here even if no other control was touched after
  // typing.
  AppState.CompilerDir = BoxText(Edit1->text(), AppState.CompilerDir);
  // If writing fails and throws, the lines below are skipped: the window stays open with its
  // edits, and RunCommand reports the error. The path returned is the one shown as the saved file.
  const std::string saved = SaveCompilerSettings(AppState.CompilerDir, AppState.CompilerMode);
  LabelSavePlace->setText(
      QStringLiteral("Настройки сохранены в файл: %1").arg(FromUtf8(saved)));
  // Closing only hides the window; the next activation puts the usual text about the save place
  // back into the label.
  close();
}

void TForm2::Button1Click() { close(); }

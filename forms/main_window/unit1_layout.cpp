// The main window's layout: toolbar panel, splitter, editor and status bar.
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/windows/window_placement.h"
#include "resources/icons.h"

namespace {

// A picture-only button 30 x 30 with a 25 x 25 image, flat until hovered.
QToolButton* MakeSpeedButton(QWidget* parent, const char* name, int x, int y, const QString& hint,
                             int image) {
  // The button becomes a child of the parent, which deletes it; the caller keeps only a pointer.
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(x, y, 30, 30);
  button->setIcon(ToolbarIcon(image));
  button->setIconSize(QSize(25, 25));
  button->setAutoRaise(true);
  // Without focus a click leaves the keyboard where it was, so the user can go on typing in the
  // editor. It also keeps these buttons out of the Tab order that BuildToolbar sets.
  button->setFocusPolicy(Qt::NoFocus);
  button->setToolTip(hint);
  // There is no caption to read out, so the hint serves as the accessible name. It is copied here:
  // a later change of the tooltip, such as the key that ShowKeysInToolTips adds, does not reach
  // it.
  button->setAccessibleName(hint);
  return button;
}

// Returns the control with its own type, so that a new widget can be built, placed and stored in
// its member in one expression. The hint goes into the accessible description, not the name,
// because these controls have a caption that already names them.
template <typename Control>
Control* Place(Control* control, const char* name, const QRect& rect, const QString& hint) {
  control->setObjectName(QLatin1String(name));
  control->setGeometry(rect);
  control->setToolTip(hint);
  control->setAccessibleDescription(hint);
  return control;
}

// The places are designed for Windows' 9-point interface font; a wider font
// widens a radio button or check box rather than cutting its caption.
template <typename Control>
Control* PlaceCaptioned(Control* control, const char* name, const QRect& rect,
                        const QString& hint) {
  Place(control, name, rect, hint);
  // The size hint depends on the final font and style, which a widget not yet shown may not have
  // received. Polishing first makes the width measured below the real one.
  control->ensurePolished();
  // Only the width grows, and only to the right: with a designed width of 28 and a hint of 34 the
  // control becomes 34 wide, with a hint of 20 it stays 28.
  control->resize(std::max(rect.width(), control->sizeHint().width()), rect.height());
  return control;
}

}  // namespace

// Builds the window from the outside in: splitter, two panels, editor and status bar, then the
// toolbar. It has to run before BuildMenus and BindCommands, which use SynEdit1 and the buttons
// made here. Each widget gets a parent on creation, so Qt deletes them with the window.
void TForm1::BuildLayout() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Brenholt"));
  setWindowIcon(AppIcon());
  // Designed at 346,119, 1380 x 550; moved and shrunk into a smaller screen.
  PlaceOnScreen(*this, QRect(346, 119, 1380, 550));

  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(5);
  // Together with Panel1's minimum height of 8 this lets the user drag the toolbar nearly shut but
  // never hide it, so there is always an edge left to pull it back by.
  Splitter1->setChildrenCollapsible(false);

  Panel1 = new QFrame(Splitter1);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::Box);
  Panel1->setMinimumHeight(8);
  Panel1->installEventFilter(this);  // keeps Label1 at the right edge

  Panel2 = new QFrame(Splitter1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameShape(QFrame::Box);
  auto* panel2Layout = new QVBoxLayout(Panel2);
  panel2Layout->setContentsMargins(0, 0, 0, 0);  // inside the border, no gap
  panel2Layout->setSpacing(0);

  SynEdit1 = new EditorComponent(Panel2);
  SynEdit1->setObjectName(QStringLiteral("SynEdit1"));
  SynEdit1->setAccessibleName(QStringLiteral("Текст программы"));
  // Stretch 1 gives the editor all the height that the fixed 23 pixels of the status bar leave.
  panel2Layout->addWidget(SynEdit1, 1);

  StatusBar1 = new QStatusBar(Panel2);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(23);
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setAccessibleName(QStringLiteral("Строка состояния"));
  // A label rather than showMessage(): menu hovering clears status messages. It
  // has no accessible name of its own, so a screen reader speaks the text shown.
  StatusText = new QLabel(StatusBar1);
  StatusText->setObjectName(QStringLiteral("StatusText"));
  StatusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
  StatusBar1->addWidget(StatusText, 1);
  panel2Layout->addWidget(StatusBar1);

  // The order of these two calls sets the indexes used below: 0 is the toolbar panel, 1 the editor
  // panel.
  Splitter1->addWidget(Panel1);
  Splitter1->addWidget(Panel2);
  // Factors 0 and 1 send extra height to the editor when the window grows, while the toolbar keeps
  // its height.
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({51, 479});
  // A splitter's handle number 1 lies between widgets 0 and 1; handle 0 is always hidden.
  if (QSplitterHandle* handle = Splitter1->handle(1)) handle->setCursor(Qt::SizeVerCursor);
  setCentralWidget(Splitter1);

  // Comes last because the toolbar's controls are children of Panel1, which must exist by then.
  BuildToolbar();
}

// Places every control at fixed coordinates inside Panel1, with no layout, so a new or wider
// control needs its neighbours checked by hand: a button at x 64 that is 30 wide ends at 94, and
// the next starts at 96. Handlers are not connected here; BindCommands does that.
void TForm1::BuildToolbar() {
  QWidget* p = Panel1;
  SpeedButton10 = MakeSpeedButton(p, "SpeedButton10", 0, 5, QStringLiteral("Шаблон программы"), 9);
  SpeedButton5 = MakeSpeedButton(p, "SpeedButton5", 32, 5, QStringLiteral("Шаблон программы"), 4);
  SpeedButton6 = MakeSpeedButton(p, "SpeedButton6", 64, 5, QStringLiteral("Открыть"), 5);
  SpeedButton4 = MakeSpeedButton(p, "SpeedButton4", 96, 4, QStringLiteral("Сохранить файл"), 3);
  SpeedButton3 = MakeSpeedButton(p, "SpeedButton3", 128, 4, QStringLiteral("Сохранить как"), 2);
  SpeedButton9 = MakeSpeedButton(p, "SpeedButton9", 168, 4, QStringLiteral("Настройка"), 8);
  SpeedButton1 = MakeSpeedButton(p, "SpeedButton1", 208, 3, QStringLiteral("Компилировать"), 0);
  SpeedButton8 = MakeSpeedButton(p, "SpeedButton8", 240, 5,
                                 QStringLiteral("Компилировать с помощью bat-файла"), 7);
  SpeedButton2 = MakeSpeedButton(p, "SpeedButton2", 280, 5, QStringLiteral("Запустить"), 1);
  SpeedButton11 = MakeSpeedButton(p, "SpeedButton11", 312, 4, QStringLiteral("Запустить"), 10);
  // "Запустить с помощью bat-файла" tells the two run buttons apart for screen readers.
  SpeedButton11->setAccessibleName(QStringLiteral("Запустить с помощью bat-файла"));

  // "С" and "И" in these captions and hints are Cyrillic letters.
  RadioButton1 = PlaceCaptioned(new QRadioButton(QStringLiteral("С"), p), "RadioButton1",
                       QRect(352, 3, 28, 19), QStringLiteral("Файл СИ"));
  RadioButton2 = PlaceCaptioned(new QRadioButton(QStringLiteral("С++"), p), "RadioButton2",
                       QRect(352, 20, 44, 19), QStringLiteral("Файл С++"));
  RadioButton3 = PlaceCaptioned(new QRadioButton(QStringLiteral(".h"), p), "RadioButton3",
                       QRect(400, 3, 30, 19), QStringLiteral("Заголовочный файл"));
  // Radio buttons with the same parent exclude each other, so checking this one starts the window
  // with C++ as the file kind. The open, save and template commands read the kind from these three
  // buttons.
  RadioButton2->setChecked(true);
  CheckBox1 = PlaceCaptioned(new QCheckBox(QStringLiteral("Очистить"), p), "CheckBox1",
                    QRect(440, 3, 72, 19), QStringLiteral("Очистить от отладочной информации"));
  CheckBox1->setChecked(true);
  CheckBox2 = PlaceCaptioned(new QCheckBox(QStringLiteral("Сжать"), p), "CheckBox2",
                    QRect(440, 20, 54, 19), QStringLiteral("Сжать программу архиватором upx"));
  Button2 = Place(new QPushButton(QStringLiteral("F+"), p), "Button2", QRect(528, 4, 30, 30),
                  QStringLiteral("Увеличить шрифт"));
  Button3 = Place(new QPushButton(QStringLiteral("F-"), p), "Button3", QRect(560, 4, 30, 30),
                  QStringLiteral("Уменьшить шрифр"));
  Button4 = Place(new QPushButton(QStringLiteral("Из CP866 в UTF8"), p), "Button4",
                  QRect(632, 5, 136, 32), QStringLiteral("Из кодировки CP866 в кодировку UTF8"));
  Button1 = Place(new QPushButton(QStringLiteral("Из CP1251 в UTF8"), p), "Button1",
                  QRect(776, 5, 128, 33), QStringLiteral("Из кодировки CP1251 в кодировку UTF8"));
  SpeedButton7 = MakeSpeedButton(p, "SpeedButton7", 912, 8,
                                 QStringLiteral("Компилировать и запустить"), 6);
  // These three are hidden, not left out: ButtonRows still lists them, and their commands can be
  // reached from the main menu.
  Button4->setVisible(false);
  Button1->setVisible(false);
  SpeedButton7->setVisible(false);
  // The font buttons' captions say little to a screen reader; their hints say it all.
  Button2->setAccessibleName(Button2->toolTip());
  Button3->setAccessibleName(QStringLiteral("Уменьшить шрифт"));

  // Gets no geometry here; PlaceLabel1, called from eventFilter, positions it.
  Label1 = new QLabel(QStringLiteral("Label1"), p);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAlignment(Qt::AlignCenter);

  // Each call puts the second control right after the first, so the pairs must stay in this order
  // to form one chain. RadioButton3 comes last, after Button3, although it stands beside the other
  // radio buttons.
  QWidget::setTabOrder(Button4, Button1);
  QWidget::setTabOrder(Button1, RadioButton1);
  QWidget::setTabOrder(RadioButton1, RadioButton2);
  QWidget::setTabOrder(RadioButton2, CheckBox1);
  QWidget::setTabOrder(CheckBox1, CheckBox2);
  QWidget::setTabOrder(CheckBox2, Button2);
  QWidget::setTabOrder(Button2, Button3);
  QWidget::setTabOrder(Button3, RadioButton3);
}

// Offers the editor's events to DebugEditorKey first; true from it ends the event there, so the
// editor never sees that key. Panel1's events only trigger the placing of Label1 and then go on as
// usual. The test of Label1 matters because Panel1 is watched from BuildLayout on, before
// BuildToolbar has made the label.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SynEdit1 && DebugEditorKey(event)) return true;
  if (watched == Panel1 && Label1 &&
      (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
       event->type() == QEvent::Show)) {
    PlaceLabel1();
  }
  return QMainWindow::eventFilter(watched, event);
}

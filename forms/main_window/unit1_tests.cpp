// The main window's tests: the "Сообщения" / "Тесты" tabs under the editor, and checking the
// program against its tests (Ctrl+F5) with a build first when the text changed.
#include <QAction>
#include <QEvent>
#include <QListView>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "app/app_state.h"
#include "buildtools/build_lines.h"
#include "buildtools/build_steps.h"
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/panels/message_panel.h"
#include "forms/testing/tests_controller.h"
#include "forms/testing/tests_panel.h"
#include "forms/services/command_runner.h"
#include "forms/services/hold_option.h"
#include "platform/os_values.h"
#include "platform/path_rules.h"

namespace {

// Puts the compiler message panel and the tests panel on two tabs under the editor, and gives the
// tests controller callbacks into the window. Event watches and signals keep the tabs in step with
// the message panel's visibility, its list font and the window caption. A check asks the window
// for permission, then for a program, which is built first when it is absent or stale. The numbers
// below are both tab indexes and the values stored in the settings, so the pages must be added in
// this order.
constexpr int kMessagesTab = 0;
constexpr int kTestsTab = 1;
constexpr const char* kTabKey = "Panels/BottomTab";

// Calls `react` when the watched widget gets an event of the type.
class EventWatch : public QObject {
 public:
  // The watch is a child of the widget it watches and is deleted with it, so nobody keeps a
  // pointer.
  EventWatch(QWidget* watched, QEvent::Type type, std::function<void()> react)
      : QObject(watched), type_(type), react_(std::move(react)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) react_();
    // False lets the event go on to the widget; the watch only listens.
    return false;
  }

 private:
  QEvent::Type type_;
  std::function<void()> react_;
};

// A missing or unreadable value, or a number other than 1, gives the messages tab, so a stale
// settings file can't select a page that doesn't exist.
int RememberedTab() {
  const QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  return settings.value(QLatin1String(kTabKey), kMessagesTab).toInt() == kTestsTab ? kTestsTab
                                                                                   : kMessagesTab;
}

void RememberTab(int tab) {
  QSettings settings(UserOptionsFile(), QSettings::IniFormat);
  settings.setValue(QLatin1String(kTabKey), tab);
}

}  // namespace

// Needs the splitter and message panel from InstallMessagePanel. The panel's index is taken first,
// because moving the panel into a page removes it from the splitter, and the tabs must land in the
// same place.
void TForm1::InstallTestsPanel() {
  const int at = Splitter2->indexOf(MessagePanel1);
  BottomTabs = new QTabWidget();
  BottomTabs->setObjectName(QStringLiteral("BottomTabs"));
  BottomTabs->setDocumentMode(true);
  auto* messagesPage = new QWidget(BottomTabs);
  auto* messagesLayout = new QVBoxLayout(messagesPage);
  messagesLayout->setContentsMargins(0, 0, 0, 0);
  messagesLayout->addWidget(MessagePanel1);  // takes it out of the splitter
  messagesLayout->addStretch(0);
  BottomTabs->addTab(messagesPage, QStringLiteral("Сообщения"));
  Tests = new TestsController(TestsHostOfWindow(), BottomTabs, this);
  TestsPanel1 = Tests->Panel();
  TestsPanel1->SetTextFont(MessagePanel1->List()->font());
  BottomTabs->addTab(TestsPanel1, QStringLiteral("Тесты"));
  auto* close = new QToolButton(BottomTabs);
  close->setObjectName(QStringLiteral("BottomTabsClose"));
  close->setText(QStringLiteral("×"));
  close->setAutoRaise(true);
  close->setToolTip(QStringLiteral("Скрыть панель"));
  BottomTabs->setCornerWidget(close, Qt::TopRightCorner);
  Splitter2->insertWidget(at, BottomTabs);
  // The stretch belongs to the widget, not the slot, so the tabs need their own: 1 against the
  // editor's 3.
  Splitter2->setStretchFactor(at, 1);

  connect(close, &QToolButton::clicked, this, [this] {
    BottomTabs->hide();
    SynEdit1->setFocus();
  });
  // The message panel shows itself for a build and hides on its own close button;
  // the tabs follow it while its tab is the current one.
  // (ShowToParent and HideToParent: the panel itself, not its page switched away.)
  new EventWatch(MessagePanel1, QEvent::ShowToParent, [this] { ShowBottomTab(kMessagesTab); });
  new EventWatch(MessagePanel1, QEvent::HideToParent, [this] {
    if (BottomTabs->currentIndex() == kMessagesTab) BottomTabs->hide();
  });
  // The texts follow the message panel's font (its zoom included).
  new EventWatch(MessagePanel1->List(), QEvent::FontChange,
                 [this] { TestsPanel1->SetTextFont(MessagePanel1->List()->font()); });
  // Only a click on a tab is remembered. A build that switches tabs through ShowBottomTab leaves
  // the stored choice alone. The index is -1 when the click missed the tabs.
  connect(BottomTabs->tabBar(), &QTabBar::tabBarClicked, this, [](int tab) {
    if (tab >= 0) RememberTab(tab);
  });
  connect(BottomTabs, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == kTestsTab) RunGuarded(this, [this] { Tests->FollowSource(); });
  });
  // The caption follows the current file: so do the tests shown.
  connect(this, &QWidget::windowTitleChanged, this,
          [this] { RunGuarded(this, [this] { Tests->FollowSource(); }); });

  // Comes after the connections: switching from the first page emits currentChanged, which makes
  // the tests follow the source.
  if (RememberedTab() == kTestsTab) {
    BottomTabs->setCurrentIndex(kTestsTab);
  } else {
    BottomTabs->setCurrentIndex(kMessagesTab);
    BottomTabs->hide();  // until the first build, as the message panel
  }
}

// Callers that show the message panel call this too: a panel that was not itself hidden gets no
// ShowToParent, for example after the corner button hid only the tabs.
void TForm1::ShowBottomTab(int tab) {
  BottomTabs->show();
  BottomTabs->setCurrentIndex(tab);
}

void TForm1::MenuItemTestsClick() {
  ShowBottomTab(kTestsTab);
  // Called directly because currentChanged stays silent when the tests tab is already current.
  Tests->FollowSource();
  TestsPanel1->setFocus();
}

bool TForm1::TestsRunning() const { return Tests->Running(); }

bool TForm1::StopTests() { return Tests->Stop(); }

void TForm1::StopTestsAndWait() { Tests->StopAndWait(); }

std::string TForm1::ProgramFileOf(int cut) const {
  const auto& os = platform::NativeValues();
  std::string program = buildtools::OutputNameOf(
      buildtools::StemOf(buildtools::SourceNameOf(AppState.CurrentFile, os), cut), os);
  const std::string dir = platform::DirectoryPart(AppState.CurrentFile, os.pathStyle);
  // A source without a directory part gives the bare program name; otherwise "/home/a" and "prog"
  // give "/home/a/prog".
  return dir.empty() ? program : dir + os.pathDelim + program;
}

void TForm1::MenuItemRunTestsClick() { Tests->RunAll(); }

// The callbacks read the window's state when called, not when made, and hold a pointer to the
// window, so they must not outlive it.
TestsHost TForm1::TestsHostOfWindow() {
  TestsHost host;
  host.sourceFile = [] { return AppState.CurrentFile; };
  host.showTab = [this] { ShowBottomTab(kTestsTab); };
  host.mayCheck = [this] {
    if (buildRunning_) return false;
    if (RadioButton3->isChecked()) {
      SetStatus("Заголовочный файл не проверяется на тестах: выберите C или C++.");
      return false;
    }
    // Only an unnamed text goes through the save command here; refusing a name refuses the check.
    return !AppState.CurrentFile.empty() || EnsureSourceNamed();
  };
  host.buildProgram = [this]() -> std::optional<std::string> {
    const SourceKind kind = RadioButton1->isChecked() ? SourceKind::C : SourceKind::Cpp;
    // An up-to-date program is used as it is. Otherwise the build command runs and its result is
    // read afterwards; an empty answer means there is no program to test.
    if (!ProgramOnDiskFor(kind).exists || ProgramIsStale(CutOf(kind))) {
      SpeedButton1Click();
      if (!lastBuildSucceeded_) return std::nullopt;
    }
    return ProgramFileOf(CutOf(kind));
  };
  host.mayRun = [this] {
    if (!RadioButton3->isChecked()) return true;
    SetStatus("Заголовочный файл не запускается: выберите C или C++.");
    return false;
  };
  host.runWithInput = [this](const std::string& input) { return RunCheckedProgram(input); };
  host.setStatus = [this](const std::string& text) { SetStatus(text); };
  host.statusText = [this] { return StatusBarText(); };
  return host;
}

// The radio-button rule the settings window relies on: checking from code clicks, but only a change.
#include "forms/main_window/click_radio_button.h"

#include <QWidget>
#include <stdexcept>

#include "tests/windows/window_fixture.h"

namespace windowtests {
namespace {

// Checks that SetChecked runs a button's click action just when it turns an unchecked button on,
// while Qt's own setChecked changes the state and runs nothing. Both buttons share one parent, so
// checking one takes the check from the other, and each action merely counts its runs. The last
// test swaps in a throwing action to follow an error out of SetChecked and out of a user's click.
class ClickRadioButtonTest : public WindowTest {
 protected:
  ClickRadioButtonTest() {
    a.SetClickAction([this] { ++clicksA; });
    b.SetClickAction([this] { ++clicksB; });
  }

  QWidget group;  // one parent: the two buttons exclude each other
  ClickRadioButton a{QStringLiteral("A"), &group};
  ClickRadioButton b{QStringLiteral("B"), &group};
  int clicksA = 0;
  int clicksB = 0;
};

TEST_F(ClickRadioButtonTest, CheckingFromCodeClicksOnlyWhenTheStateChanges) {
  struct Case {
    const char* name;
    bool checkedBefore;
    bool setTo;
    int expectedClicks;
  };
  const Case cases[] = {
      {"check an unchecked button", false, true, 1},
      {"check a checked button", true, true, 0},
      {"uncheck a checked button", true, false, 0},
      {"uncheck an unchecked button", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a.setChecked(c.checkedBefore);
    // Qt refuses setChecked(false) on the checked button of an exclusive group, so checking b is
    // what surely leaves a unchecked.
    if (!c.checkedBefore) b.setChecked(true);  // the group's other button holds the check
    // Reset after the preparation, so that only the SetChecked call below is counted.
    clicksA = clicksB = 0;
    a.SetChecked(c.setTo);
    EXPECT_EQ(a.isChecked(), c.setTo);
    EXPECT_EQ(clicksA, c.expectedClicks);
    EXPECT_EQ(clicksB, 0) << "the button that lost its check runs nothing";
  }
}

TEST_F(ClickRadioButtonTest, UncheckingLeavesTheGroupEmptyButStillExclusive) {
  a.setChecked(true);
  a.SetChecked(false);
  EXPECT_FALSE(a.isChecked());
  EXPECT_FALSE(b.isChecked());
  b.SetChecked(true);
  a.SetChecked(true);
  EXPECT_TRUE(a.isChecked());
  EXPECT_FALSE(b.isChecked());
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);
}

TEST_F(ClickRadioButtonTest, UserClicksRunTheActionAsUsual) {
  a.click();
  EXPECT_TRUE(a.isChecked());
  EXPECT_EQ(clicksA, 1);
  a.click();  // a click on the checked button is still a click
  EXPECT_EQ(clicksA, 2);
  b.click();
  EXPECT_TRUE(b.isChecked());
  EXPECT_FALSE(a.isChecked());
  EXPECT_EQ(clicksB, 1);
  EXPECT_EQ(clicksA, 2);
}

TEST_F(ClickRadioButtonTest, AnErrorReachesTheCallerOrTheErrorReport) {
  a.SetClickAction([] { throw std::runtime_error("no such folder"); });
  EXPECT_THROW(a.SetChecked(true), std::runtime_error);
  EXPECT_TRUE(ui.errorReports.isEmpty());

  // Moves the check to b, so the click on a is again a change of state.
  b.SetChecked(true);
  a.click();
  ASSERT_EQ(ui.errorReports.size(), 1);
  EXPECT_TRUE(ui.errorReports[0].startsWith(QStringLiteral("no such folder.\n\n")));

  int runs = 0;
  // The runner receives the action and does not call it, so the throwing action stays unrun and
  // the report count stays at one.
  a.SetUserClickRunner([&runs](const ClickRadioButton::Action&) { ++runs; });
  a.click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ui.errorReports.size(), 1);
}

}  // namespace
}  // namespace windowtests

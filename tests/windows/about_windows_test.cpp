// The About and Author windows: their fixed texts, the version line and the copied participants.
#include <QPlainTextEdit>
#include <QTabWidget>

#include "app/app_state.h"
#include "forms/windows/unit5.h"
#include "forms/windows/unit6.h"
#include "tests/windows/window_fixture.h"

namespace windowtests {
namespace {

// Participants listed without a role of their own start with these 29 spaces, so only the name is
// seen on such a line.
const QString kIndent(29, QLatin1Char(' '));

class AboutWindowsTest : public WindowTest {
 protected:
  TForm5 about{&mainWindow};
  // Takes the address of `about`, so it must be declared after it: members are built in this order
  // and destroyed in reverse, and `about` outlives `author`.
  TForm6 author{&about, &mainWindow};
};

TEST_F(AboutWindowsTest, AboutShowsTheFixedTexts) {
  EXPECT_EQ(about.windowTitle(), QStringLiteral("О проекте Quarn"));
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(about.minimumSize(), QSize(467, 315));
  EXPECT_EQ(about.maximumSize(), QSize(467, 315));
  ASSERT_EQ(about.PageControl1->count(), 3);
  EXPECT_EQ(about.PageControl1->tabText(0), QStringLiteral("Версия"));
  EXPECT_EQ(about.PageControl1->tabText(1), QStringLiteral("О проекте"));
  EXPECT_EQ(about.PageControl1->tabText(2), QStringLiteral("Участники"));
  for (const QPlainTextEdit* memo : {about.Memo1, about.Memo2, about.Memo3}) {
    EXPECT_FALSE(memo->isEnabled());
  }

  const QStringList project = MemoLines(*about.Memo2);
  // An assertion rather than an expectation, because the lines below index the list and must not
  // run on a shorter one.
  ASSERT_EQ(project.size(), 4);
  EXPECT_FALSE(project[0].trimmed().isEmpty()) << "the organisation's name";
  EXPECT_EQ(project[1], QStringLiteral(" "));
  EXPECT_EQ(project[2], QStringLiteral("Velmor - простой школьный редактор C/C++ файлов"));
  // Cyrillic "ОС" (U+041E U+0421), then Latin "OC".
  EXPECT_EQ(project[3], QString::fromUtf8("Программа имеет версии для  \xD0\x9E\xD0\xA1 Windows, OC Linux"));

  const QStringList people = about.Memo3Lines();
  ASSERT_EQ(people.size(), 6);
  const QString starts[] = {QStringLiteral("Координатор проекта - "),
                            QStringLiteral("Программирование - "),
                            QStringLiteral("Тестирование - "), kIndent, kIndent, kIndent};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(people[i].startsWith(starts[i])) << people[i].toStdString();
    // The character right after the prefix is not a space, so the indented lines have exactly 29
    // spaces and not more.
    EXPECT_NE(people[i].at(starts[i].size()), QLatin1Char(' ')) << "a name follows";
  }
}

TEST_F(AboutWindowsTest, VersionLineIsWrittenAfreshOnEachActivation) {
  // Three showings of the same window would reveal a version line that is appended instead of
  // replaced.
  for (int showing = 0; showing < 3; ++showing) {
    Activate(about);
    EXPECT_EQ(MemoLines(*about.Memo1), QStringList{QStringLiteral("  [Версия 0.28.1]  ")});
    about.close();
  }
}

TEST_F(AboutWindowsTest, OpensOnTheProjectTabThenKeepsTheLastTab) {
  Activate(about);
  EXPECT_EQ(about.PageControl1->currentWidget(), about.TabSheet2);
  // The third tab differs from the one chosen at the first activation, so the last check fails if
  // each activation chose the project tab again.
  about.PageControl1->setCurrentWidget(about.TabSheet3);
  about.close();
  Activate(about);
  EXPECT_EQ(about.PageControl1->currentWidget(), about.TabSheet3);
}

TEST_F(AboutWindowsTest, AuthorCopiesTheParticipantsEvenBeforeAboutWasShown) {
  EXPECT_EQ(author.windowTitle(), QStringLiteral("Автор"));
  EXPECT_EQ(author.size(), QSize(458, 300));
  EXPECT_NE(author.minimumSize(), author.maximumSize()) << "resizable";
  EXPECT_FALSE(author.Memo1->isEnabled());
  // The memo stays empty until the window is activated, so the copying belongs to the activation
  // and not to the constructor.
  EXPECT_TRUE(MemoLines(*author.Memo1).isEmpty());

  // The second round checks that the lines are replaced; appended ones would make 12 instead of 6.
  // Since `about` is never activated here, its list of participants must be ready from its
  // construction.
  for (int showing = 0; showing < 2; ++showing) {
    Activate(author);
    EXPECT_FALSE(about.isVisible());
    const QStringList lines = MemoLines(*author.Memo1);
    EXPECT_EQ(lines, about.Memo3Lines());
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[5].startsWith(kIndent));
    author.close();
  }
}

}  // namespace
}  // namespace windowtests

// Qt's own command-line options neither take the file's place nor act on the windows.
// A program of its own: each test needs a QApplication made from that command line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QStringList>
#include <string>
#include <vector>

#include "forms/main_window/application_arguments.h"

namespace {

TEST(ApplicationArguments, QtOptionsReachVelmorAndNotQt) {
  std::vector<std::string> words = {"velmor",    "-reverse",  "-style",        "windows",
                                    "-geometry", "10x10+5+5", "-qwindowtitle", "x"};
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int argc = static_cast<int>(words.size());

  ApplicationArguments arguments(argc, argv.data());
  QApplication app(arguments.QtArgc(), arguments.QtArgv());

  // The file is the first argument exactly as given; the rest is ignored later.
  EXPECT_EQ(arguments.Velmor(), std::vector<std::string>(words.begin() + 1, words.end()));
  EXPECT_EQ(QCoreApplication::arguments(), QStringList{QStringLiteral("velmor")});
  EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(argc, static_cast<int>(words.size()));
  EXPECT_STREQ(argv[1], "-reverse");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// Printing read back from PDF files: a 12 KB line printed whole with everything after it, the
// light theme's colours in the dark theme, "Сохранить как PDF..." and the lack of a printer.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/services/app_theme.h"
#include "forms/services/ui_seam.h"
#include "tests/gui/main_window_fixture.h"

namespace {

using testsupport::ReadBytes;

class PrintTest : public testsupport::MainWindowTest {
 protected:
  TForm1& StartWith(const std::string& text, const std::string& name) {
    file_ = StartShownWithCp866Source(text, name);
    return *form_;
  }

  // Waits (at most a minute: the machine may be busy) until the status bar starts with
  // `start`; the print runs on a thread of its own.
  bool WaitForStatus(const QString& start) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!form_->StatusBarText().startsWith(start)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      QTest::qWait(20);
    }
    return true;
  }

  static std::string Shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command << " (poppler-utils)";
    return out;
  }
  static std::string PdfText(const std::string& pdf) { return Shell("pdftotext '" + pdf + "' -"); }
  static int PdfPages(const std::string& pdf) {
    const std::string info = Shell("pdfinfo '" + pdf + "'");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  }

  std::string file_;
};

TEST_F(PrintTest, AVeryLongLineIsPrintedWholeAndNothingAfterItIsLost) {
  // Line 3 holds 12 KB: numbered words, so that every piece can be found on the pages.
  std::string longLine = "const char* data = \"";
  for (int k = 1; longLine.size() < 12000; ++k) longLine += "w" + std::to_string(k) + " ";
  longLine += "КОНЕЦ\";";
  std::string text = "#include <cstdio>\nint main() {\n" + longLine + "\n";
  for (int k = 1; k <= 80; ++k) text += "puts(\"после " + std::to_string(k) + "\");\n";
  text += "}\n";
  TForm1& form = StartWith(text, "длинная.cpp");
  const std::string pdf = InSources("длинная.pdf");
  ui_.printToPdf = QString::fromStdString(pdf);
  form.PrintClick();
  ASSERT_TRUE(WaitForStatus(QStringLiteral("Напечатано."))) << form.StatusBarText().toStdString();

  const int pages = PdfPages(pdf);
  EXPECT_GE(pages, 4);
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Напечатано. Страниц в тексте: %1.").arg(pages));
  std::string single;  // the text with every run of blanks and breaks as one blank
  for (char c : PdfText(pdf)) {
    const bool blank = c == ' ' || c == '\n' || c == '\f';
    if (!blank || (!single.empty() && single.back() != ' ')) single.push_back(blank ? ' ' : c);
  }
  // Every word of the long line, in order, then every later line.
  std::size_t at = 0;
  for (int k = 1; longLine.find("w" + std::to_string(k) + " ") != std::string::npos; ++k) {
    at = single.find("w" + std::to_string(k) + " ", at);
    ASSERT_NE(at, std::string::npos) << "w" << k << " missing";
  }
  at = single.find("КОНЕЦ", at);
  ASSERT_NE(at, std::string::npos);
  for (int k = 1; k <= 80; ++k) {
    at = single.find("puts(\"после " + std::to_string(k) + "\");", at);
    ASSERT_NE(at, std::string::npos) << "line " << k << " after the long one";
  }
  EXPECT_NE(single.find("стр. " + std::to_string(pages) + " из " + std::to_string(pages)),
            std::string::npos);
}

TEST_F(PrintTest, ALongTextPrintsWhileTheWindowGoesOnWorking) {
  std::string text;
  for (int k = 1; k <= 20000; ++k)
    text += "int v" + std::to_string(k) + " = " + std::to_string(k) + ";\n";
  TForm1& form = StartWith(text, "длинный текст.cpp");
  const std::string pdf = InSources("длинный текст.pdf");
  ui_.printToPdf = QString::fromStdString(pdf);
  form.PrintClick();
  // The pages are drawn on a thread of their own: the pupil types on meanwhile, and the
  // print holds the text as it was when it started.
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Печать: страницы готовятся..."));
  QTest::keyClicks(form.SynEdit1, QStringLiteral("// typed meanwhile "));
  EXPECT_EQ(form.SynEdit1->text().left(18), QStringLiteral("// typed meanwhile"));
  ASSERT_TRUE(WaitForStatus(QStringLiteral("Напечатано."))) << form.StatusBarText().toStdString();
  const int pages = PdfPages(pdf);
  EXPECT_GT(pages, 100);
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Напечатано. Страниц в тексте: %1.").arg(pages));
  const std::string out = PdfText(pdf);
  EXPECT_NE(out.find("int v20000 = 20000;"), std::string::npos);
  EXPECT_EQ(out.find("typed meanwhile"), std::string::npos);
}

TEST_F(PrintTest, TheDarkThemePrintsDarkTextOnWhite) {
  // Identifiers only: in the dark theme's colours they would be light grey.
  std::string text;
  for (int k = 1; k <= 50; ++k) {
    text += "alpha_value = beta_value + gamma_value * delta_value - epsilon_value;\n";
  }
  TForm1& form = StartWith(text, "тёмная.cpp");
  form.Action(QStringLiteral("MenuItemDarkTheme"))->trigger();
  ASSERT_TRUE(IsDarkTheme());
  const std::string pdf = InSources("тёмная.pdf");
  ui_.printToPdf = QString::fromStdString(pdf);
  form.PrintClick();
  ASSERT_TRUE(WaitForStatus(QStringLiteral("Напечатано."))) << form.StatusBarText().toStdString();
  EXPECT_NE(PdfText(pdf).find("alpha_value = beta_value"), std::string::npos);

  // The first page in grey levels: below the header, the text's pixels are dark.
  const std::string image = InSources("тёмная");
  Shell("pdftoppm -gray -r 60 -f 1 -l 1 '" + pdf + "' '" + image + "'");
  std::string pgm;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::u8path(image).parent_path())) {
    if (entry.path().extension() == ".pgm") pgm = ReadBytes(entry.path());
  }
  ASSERT_FALSE(pgm.empty());
  // "P5\n<width> <height>\n255\n" then one byte a pixel.
  int width = 0, height = 0, maxValue = 0, headerLength = 0;
  ASSERT_EQ(std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &maxValue, &headerLength),
            3);
  const std::string pixels = pgm.substr(static_cast<std::size_t>(headerLength) + 1);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  long dark = 0;
  long white = 0;
  for (std::size_t k = static_cast<std::size_t>(width) * static_cast<std::size_t>(height / 8);
       k < pixels.size(); ++k) {
    const auto v = static_cast<unsigned char>(pixels[k]);
    dark += v < 80;
    white += v > 245;
  }
  EXPECT_GT(white, static_cast<long>(pixels.size()) / 2) << "the paper is white";
  EXPECT_GT(dark, 1500) << "the identifiers are dark (light grey text gives none)";
}

TEST_F(PrintTest, SaveAsPdfStartsBesideTheSourceAndWritesThePdf) {
  TForm1& form = StartWith("int main()\n{\n    return 0; // ноль\n}\n", "задача.cpp");
  QAction* item = form.Action(QStringLiteral("MenuItemSavePdf"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QStringLiteral("Сохранить как PDF..."));
  // Cancelled: nothing written.
  item->trigger();
  ASSERT_EQ(ui_.saveRequests.size(), 1u);
  const FileDialogRequest& asked = ui_.saveRequests[0];
  EXPECT_EQ(std::filesystem::path(asked.directory.toStdString()),
            std::filesystem::path(file_).parent_path());
  EXPECT_EQ(asked.fileName, QStringLiteral("задача.pdf"));
  EXPECT_EQ(asked.defaultSuffix, QStringLiteral("pdf"));

  const std::string pdf = InSources("задача.pdf");
  ui_.fileAnswers.push_back(QString::fromStdString(pdf));
  item->trigger();
  ASSERT_TRUE(WaitForStatus(QStringLiteral("Сохранено в PDF:")))
      << form.StatusBarText().toStdString();
  EXPECT_TRUE(form.StatusBarText().endsWith(QStringLiteral("Страниц: 1.")));
  EXPECT_NE(PdfText(pdf).find("return 0; // ноль"), std::string::npos);
  EXPECT_EQ(ui_.printQuestions, 0) << "no print dialog";
}

TEST_F(PrintTest, WithoutAPrinterASentenceAndThePdfOffer) {
  TForm1& form = StartWith("int main() { return 0; }\n", "без принтера.cpp");
  ui_.printerInstalled = false;
  // Нет: nothing printed, nothing saved, and the status bar says why.
  form.PrintClick();
  ASSERT_EQ(ui_.noPrinterQuestions.size(), 1u);
  EXPECT_EQ(ui_.noPrinterQuestions[0], QString::fromUtf8(kNoPrinterQuestion));
  EXPECT_EQ(ui_.printQuestions, 0);
  EXPECT_TRUE(ui_.saveRequests.empty());
  EXPECT_EQ(form.StatusBarText(), QStringLiteral("Принтер не установлен."));

  // Да: the PDF is offered through the save dialog.
  ui_.pdfWithoutPrinterAnswer = true;
  const std::string pdf = InSources("без принтера.pdf");
  ui_.fileAnswers.push_back(QString::fromStdString(pdf));
  QTest::keyClick(form.SynEdit1, Qt::Key_P, Qt::ControlModifier);
  ASSERT_EQ(ui_.noPrinterQuestions.size(), 2u);
  ASSERT_EQ(ui_.saveRequests.size(), 1u);
  ASSERT_TRUE(WaitForStatus(QStringLiteral("Сохранено в PDF:")))
      << form.StatusBarText().toStdString();
  EXPECT_NE(PdfText(pdf).find("return 0;"), std::string::npos);
}

}  // namespace

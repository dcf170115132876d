#include "forms/windows/window_refs.h"

#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/windows/unit2.h"
#include "forms/windows/unit4.h"
#include "forms/windows/unit5.h"
#include "forms/windows/unit6.h"

TForm1* Form1 = nullptr;
TForm2* Form2 = nullptr;
TForm5* Form5 = nullptr;
TForm6* Form6 = nullptr;
TForm4* Form4 = nullptr;

void CreateApplicationWindows(const std::string& exePath, const std::vector<std::string>& args) {
  DestroyApplicationWindows();
  // The settings window's creation reads CompilerDir and CompilerMode, so the
  // main window's FormCreate (which reads gcc.ini) must have run to its end first.
  Form1 = new TForm1(exePath, args);
  Form2 = new TForm2(Form1);
  Form5 = new TForm5(Form1);
  Form6 = new TForm6(Form5, Form1);
  Form4 = new TForm4(*Form1->SynEdit1, Form1);
}

void DestroyApplicationWindows() {
  // The secondary windows are children of the main window and go with it.
  delete Form1;
  Form1 = nullptr;
  Form2 = nullptr;
  Form5 = nullptr;
  Form6 = nullptr;
  Form4 = nullptr;
}

// The five windows of the program, created once at start-up and kept until it ends.
#pragma once

#include <string>
#include <vector>

class TForm1;
class TForm2;
class TForm4;
class TForm5;
class TForm6;

extern TForm1* Form1;
extern TForm2* Form2;
extern TForm5* Form5;
extern TForm6* Form6;
extern TForm4* Form4;

// Creates the windows in their fixed order: Form1 (its FormCreate runs to its
// end first), Form2, Form5, Form6, Form4. The four secondary windows stay hidden.
void CreateApplicationWindows(const std::string& exePath, const std::vector<std::string>& args);

// Deletes the windows (tests create them anew for each case).
void DestroyApplicationWindows();

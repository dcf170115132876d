// The main window's editing, font, exit and window-showing commands.
#include "editor/editor_component.h"
#include "forms/main_window/unit1.h"
#include "forms/services/view_zoom.h"
#include "forms/windows/unit2.h"
#include "forms/windows/unit4.h"
#include "forms/windows/unit5.h"
#include "forms/windows/unit6.h"
#include "forms/windows/window_refs.h"

// Carries out menu and button commands by handing each to the object that does the work. Editing
// goes straight to SynEdit1, a font step goes through Zoom, and the window commands call exec() on
// their form. No state is kept here, so each command acts on what the editor holds at that moment.
void TForm1::MenuItem1Click() { SynEdit1->undo(); }

void TForm1::MenuItem2Click() { SynEdit1->redo(); }

void TForm1::MenuItem3Click() { SynEdit1->cut(); }

void TForm1::MenuItem4Click() { SynEdit1->copy(); }

void TForm1::MenuItem5Click() { SynEdit1->paste(); }

void TForm1::MenuItem28Click() { SynEdit1->removeSelectedText(); }

void TForm1::MenuItem6Click() { SynEdit1->selectAll(true); }

// The editor's size by one point, the panels with it (the zoom).
void TForm1::Button2Click() { Zoom->SetPoints(SynEdit1->FontSize() + 1); }

// Counts from the editor's present size: at 12 points this asks Zoom for 11, and Button2Click for
// 13.
void TForm1::Button3Click() { Zoom->SetPoints(SynEdit1->FontSize() - 1); }

void TForm1::MenuItem23Click() { close(); }

void TForm1::SpeedButton9Click() { Form2->exec(); }

void TForm1::MenuItem54Click() { Form4->exec(); }

void TForm1::MenuItem29Click() { Form5->exec(); }

void TForm1::MenuItem30Click() { Form6->exec(); }

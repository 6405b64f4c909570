#pragma once

class TfrmMain;

// The main window's keyboard: Ctrl+O adds, Delete removes the selected row,
// Ctrl+A checks every row, Ctrl+Up and Ctrl+Down move the selected row. The
// keys show beside their commands in the menus.
void AssignMainWindowKeys(TfrmMain& window);

// Moves the selected row one place up (-1) or down (+1); false at an end of
// the list or without a selection.
bool MoveSelectedRow(TfrmMain& window, int step);

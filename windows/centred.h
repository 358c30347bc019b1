#pragma once
// The auxiliary windows open centred on the main window.
class QWidget;

void CentreOnMainWindow(QWidget *w);

#pragma once
// The start-up routines, in the order they run.

int _Main(int argc, char** argv);
void _Startup();
void _InitFileTypes();
void _NewAppInstance();
void _ApplicationAddMenuHandlers();

// The first window of the run: the splash window (which then shows the main window).
void ShowSplash();
// "About Pennyloft".
void ShowAbout();

#pragma once
// Puts the program together: every feature plugs into the main window's creation, first
// showing and close here, one line each.
//
//   ProgramObjects objects;
//   TfrmListeMain main;
//   wireFeatures(main, objects, app);
//   main.FormCreate();
//   TDataListeModul data;
//   wireDataModule(main, data, objects);

class QApplication;
class ProgramObjects;
class TDataListeModul;
class TfrmListeMain;

// Steps of the creation; runs before FormCreate, so nothing here may need the database.
void wireFeatures(TfrmListeMain& main, ProgramObjects& objects, QApplication& app);
// Everything that needs the data module, created right after the main window.
void wireDataModule(TfrmListeMain& main, TDataListeModul& data, ProgramObjects& objects);

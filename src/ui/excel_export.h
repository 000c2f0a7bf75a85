#pragma once
// Export of grids to Excel files ("Excel'e Aktar" of the grids' context menus): the snapshot of a
// grid, the file chooser, and the runner that writes large exports on a worker thread behind a
// progress dialog. What is written, and how, is the Excel writer (ui/excel_writer.h).
//
// SaveToExcel asks for a file name and writes an XLSX workbook of the grid's shown columns with
// every row; ExportViewToExcel writes every field of a grid's data under an ".xls" name in the
// Excel 2003 XML spreadsheet format.

#include "ui/excel_writer.h"
#include "ui/kv_grid.h"

#include <QString>
#include <functional>

class QWidget;

// The shown columns of a grid in their visual order, with every row.
ExcelTable excelTableOfGrid(const KvGrid& grid);
// Every field of the grid's data, with the grid column's caption and format where it has one
// and the field name otherwise.
ExcelTable excelTableOfAllFields(const KvGrid& grid);

// Exports of more rows than this are written by a worker thread while a progress dialog
// ("Excel'e aktarılıyor...", "İptal") keeps the window responsive; smaller ones are written at once.
constexpr int excelBackgroundRows = 2000;

// Runs the job on the calling (UI) thread below the threshold, otherwise on a worker thread with
// the progress dialog (objectName "dlgExcelAktar", a child of parent). Returns false when the user
// cancelled. A write error is raised here, on the calling thread.
bool runExcelExport(ExcelExportJob& job, QWidget* parent);

// Tests see each job SaveToExcel and ExportViewToExcel create, before it runs (to follow its
// progress or cancel it). Returns the previous hook; an empty function removes it.
using ExcelJobHook = std::function<void(ExcelExportJob&)>;
ExcelJobHook setExcelJobHook(ExcelJobHook hook);

// The save dialog SaveDialogExcel; returns the chosen name, empty when cancelled. Tests install
// their own chooser; an empty function restores the dialog. Returns the previous chooser.
using ExcelFileChooser = std::function<QString(QWidget* parent)>;
ExcelFileChooser setExcelFileChooser(ExcelFileChooser chooser);

// Asks for a file name and writes the grid as an ".xlsx" workbook under it. Returns the path
// written, empty when the dialog or the export was cancelled. Raises ExcelExportError, also when
// the XLSX module is missing (told before a file name is asked for).
QString SaveToExcel(KvGrid* grid);
// Writes every field of the view's data under fileName with the extension "xls"; returns the path,
// empty when the export was cancelled. Raises ExcelExportError.
QString ExportViewToExcel(const KvGrid* view, const QString& fileName);
// SaveToExcel for a context-menu item: a file that cannot be written, a list too large for
// Excel, or a missing XLSX module, is told through MesajGoster.
QString SaveToExcelReportingErrors(KvGrid* grid);

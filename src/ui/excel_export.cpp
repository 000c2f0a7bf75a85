/*
 * Copies a grid's columns and values into an ExcelTable on the UI thread, then hands the table to
 * an ExcelExportJob. runExcelExport runs the job directly, or on a QThread while a nested event
 * loop keeps a progress dialog updated. Two function-local slots hold a file chooser and a job
 * hook that tests may replace; an empty slot means the save dialog and no hook. SaveToExcel checks
 * the row limit and the writer module before asking for a file name, and only then takes the
 * snapshot.
 */
#include "ui/excel_export.h"

#include "util/messages.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QHeaderView>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

namespace {

// Empty until setExcelFileChooser fills it; SaveToExcel then uses askWithDialog.
ExcelFileChooser& chooserSlot() {
    static ExcelFileChooser chooser;
    return chooser;
}

// Returns an empty name when the dialog is cancelled or nothing is selected; otherwise the first
// selected file.
QString askWithDialog(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SaveDialogExcel"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Excel  (*.xls)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

ExcelJobHook& jobHookSlot() {
    static ExcelJobHook hook;
    return hook;
}

// The values of the columns' fields, looked up by name once per column rather than per cell.
void takeValues(const KvGridModel& model, ExcelTable& table) {
    // One value list per column, appended in column order, so values.at(c) belongs to
    // columns.at(c).
    table.rowCount = model.totalRows();
    table.values.reserve(table.columns.size());
    for (const ExcelColumn& c : std::as_const(table.columns))
        table.values.append(model.fieldValues(c.field));
}

} // namespace

ExcelTable excelTableOfGrid(const KvGrid& grid) {
    ExcelTable table;
    const KvGridModel* model = grid.gridModel();
    const QList<KvColumn>& columns = model->columns();
    const QHeaderView* header = grid.horizontalHeader();
    // Walks visual positions and maps each to its logical column, so a column the user dragged to
    // the front is written first. Hidden columns and out-of-range indices are skipped.
    for (int visual = 0; visual < columns.size(); ++visual) {
        const int logical = header ? header->logicalIndex(visual) : visual;
        if (logical < 0 || logical >= columns.size() || grid.isColumnHidden(logical))
            continue;
        const KvColumn& c = columns.at(logical);
        table.columns.append({c.field, c.caption, grid.columnWidth(logical), c.format, c.pattern});
    }
    takeValues(*model, table);
    return table;
}

ExcelTable excelTableOfAllFields(const KvGrid& grid) {
    ExcelTable table;
    const KvGridModel* model = grid.gridModel();
    for (const QString& field : model->fields()) {
        // Fields without a grid column get their name as caption, width 100 and the Text format. A
        // grid width of 0 or less falls back to the column's own width.
        ExcelColumn column{field, field, 100, KvFormat::Text, QString()};
        const int c = model->columnOf(field);
        if (c >= 0) {
            const KvColumn& kv = model->columns().at(c);
            column = {field, kv.caption, grid.columnWidth(c) > 0 ? grid.columnWidth(c) : kv.width, kv.format,
                      kv.pattern};
        }
        table.columns.append(column);
    }
    takeValues(*model, table);
    return table;
}

bool runExcelExport(ExcelExportJob& job, QWidget* parent) {
    // With the threshold 2000, a job of 2000 rows runs here; one of 2001 rows goes to the worker.
    if (job.rowCount() <= excelBackgroundRows)
        return job.run();

    // The dialog belongs to the window it is shown over; should that window go while the
    // worker writes, the pointer tells.
    QPointer<QProgressDialog> dialog = new QProgressDialog(
        QStringLiteral("Excel'e aktarılıyor..."), QStringLiteral("İptal"), 0, job.rowCount(), parent);
    dialog->setObjectName(QStringLiteral("dlgExcelAktar"));
    dialog->setWindowTitle(QStringLiteral("Excel'e Aktar"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(300);
    dialog->setValue(0);
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [&job] { job.cancel(); });

    // The worker writes from the snapshot and only counts rows; the dialog reads the count.
    std::atomic<int> rowsDone{0};
    // The job's own progress callback is kept and called from the wrapper, and it is put back
    // after the run. The wrapper runs on the worker thread, and the UI reads the count only
    // through the atomic.
    const ExcelProgress previous = job.progress();
    job.setProgress([&rowsDone, previous](int done, int total) {
        rowsDone.store(done);
        if (previous)
            previous(done, total);
    });
    bool written = false;
    std::exception_ptr failure;
    // An exception from run() is caught on the worker and rethrown on the calling thread after
    // wait().
    std::unique_ptr<QThread> worker(QThread::create([&job, &written, &failure] {
        try {
            written = job.run();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    // finished is connected before start(), so a job that ends at once still quits the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    tick.setInterval(50);
    // Polls every 50 ms. The QPointer check skips a dialog whose parent window has been destroyed.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&dialog, &rowsDone] {
        if (dialog && !dialog->wasCanceled())
            dialog->setValue(rowsDone.load());
    });
    worker->start();
    tick.start();
    loop.exec();
    // Waits so that written and failure are final, and so that the QThread is not destroyed while
    // it runs.
    worker->wait();
    tick.stop();
    job.setProgress(previous);
    // Deleting a null pointer does nothing when the dialog already went with its parent.
    delete dialog.data();

    if (failure)
        std::rethrow_exception(failure);
    return written;
}

// Returns the previous hook, so a test can put it back.
ExcelJobHook setExcelJobHook(ExcelJobHook hook) {
    ExcelJobHook previous = std::move(jobHookSlot());
    jobHookSlot() = std::move(hook);
    return previous;
}

ExcelFileChooser setExcelFileChooser(ExcelFileChooser chooser) {
    ExcelFileChooser previous = std::move(chooserSlot());
    chooserSlot() = std::move(chooser);
    return previous;
}

// A null grid gives an empty result.
QString SaveToExcel(KvGrid* grid) {
    if (!grid)
        return QString();
    // Told before the file name is asked for, and before the rows are copied for nothing.
    if (grid->gridModel()->totalRows() > excelMaxDataRows)
        throw ExcelExportError(excelTooManyRowsMessage(grid->gridModel()->totalRows()));
    // The writer's module is loaded now, on the first export; without it the user is told so
    // before choosing a file.
    if (QString problem; !xlsxWriterAvailable(&problem))
        throw ExcelExportError(problem);
    // The chooser or dialog is given the grid's top-level window as its parent.
    const QString chosen = chooserSlot() ? chooserSlot()(grid->window()) : askWithDialog(grid->window());
    if (chosen.isEmpty())
        return QString();
    // The rows are copied here, on the UI thread; the writer never reads the grid's model.
    ExcelExportJob job(excelTableOfGrid(*grid), withExtension(chosen, QStringLiteral("xlsx")),
                       ExcelFileKind::Xlsx);
    if (jobHookSlot())
        jobHookSlot()(job);
    return runExcelExport(job, grid->window()) ? job.path() : QString();
}

// No dialog, no row-limit check and no module check come first. A null view or an empty name gives
// an empty result.
QString ExportViewToExcel(const KvGrid* view, const QString& fileName) {
    if (!view || fileName.isEmpty())
        return QString();
    ExcelExportJob job(excelTableOfAllFields(*view), withExtension(fileName, QStringLiteral("xls")),
                       ExcelFileKind::SpreadsheetXml);
    if (jobHookSlot())
        jobHookSlot()(job);
    return runExcelExport(job, view->window()) ? job.path() : QString();
}

// Only ExcelExportError is caught, and any other exception reaches the caller.
QString SaveToExcelReportingErrors(KvGrid* grid) {
    try {
        return SaveToExcel(grid);
    } catch (const ExcelExportError& e) {
        MesajGoster(e.message(), ikonUyari);
        return QString();
    }
}

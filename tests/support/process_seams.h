#pragma once
// The process-wide seams a test replaces (the modal runner of the login windows, the message
// presenter, the lookup dialogs' runner, the Excel file chooser and job hook, the program
// folder), taken as they are when the guard is made and put back when it goes, whatever the test
// changed in between.
//
//   std::optional<ProcessSeams> seams_;
//   void init() { seams_.emplace(); }
//   void cleanup() { seams_.reset(); }

#include "login/login_modal.h"
#include "ui/excel_export.h"
#include "ui/rehber.h"
#include "util/messages.h"
#include "util/utilities.h"

class ProcessSeams {
public:
    ProcessSeams()
        : runner_(setModalRunner({})), presenter_(setMessagePresenter(nullptr)),
          lookupRunner_(TRehber::setDialogRunner({})), chooser_(setExcelFileChooser({})),
          jobHook_(setExcelJobHook({})), folder_(programFolder()) {
        // Taking them out was only the way to read them: everything stays as it was.
        setModalRunner(runner_);
        setMessagePresenter(presenter_);
        TRehber::setDialogRunner(lookupRunner_);
        setExcelFileChooser(chooser_);
        setExcelJobHook(jobHook_);
    }
    ~ProcessSeams() {
        setModalRunner(runner_);
        setMessagePresenter(presenter_);
        TRehber::setDialogRunner(lookupRunner_);
        setExcelFileChooser(chooser_);
        setExcelJobHook(jobHook_);
        setProgramFolder(folder_);
    }
    ProcessSeams(const ProcessSeams&) = delete;
    ProcessSeams& operator=(const ProcessSeams&) = delete;

private:
    ModalRunner runner_;
    MessagePresenter* presenter_;
    TRehber::DialogRunner lookupRunner_;
    ExcelFileChooser chooser_;
    ExcelJobHook jobHook_;
    QString folder_;
};

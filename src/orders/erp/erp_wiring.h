#pragma once
// The ERP of the running program and the transfer as the approval list and the order detail
// window reach it.
//
//   OrderTransferContext c;  // connection, user, properties, approval timer, list refresh
//   c.kernelFactory = programErpFactory([&] { return data.connection(); }, &mainWindow, folder);
//   c.progress = [&] { return &progressWindow; };  // TransferProgressWindow over the list
//   OrderTransfer transfer(c);
//   transfer.mmNetsisAktar(selectedRows);             // "Netsis'e Aktar ve Yazdır"
//   transfer.actTicari(request, hooks);               // "Netsis'e Aktar"
//
// On the embedded database the ERP is the embedded one, on the program's own database file;
// its printed orders go to `printFolder` as PDF and, with a host window, to the print preview.
// On SQL Server the ERP is the distributor's COM library (NetOpenX) where the build reaches it
// (Windows, through ActiveQt); elsewhere, or where the library is not installed, the kernel's
// creation fails with the reason, and the transfer says so.

#include "erp/erp_interface.h"

#include <QString>
#include <functional>

class QWidget;

ErpKernelFactory programErpFactory(std::function<Connection*()> connection, QWidget* host,
                                   QString printFolder);

#pragma once
// The distributor's ERP through its COM library (NetOpenX): the kernel `IKernel` made by the
// library's `CoKernel` class, the company `ISirket`, and per company documents, queries and
// print jobs, each a late-bound object (com_dispatch.h).
//
//   c.kernelFactory = comErpFactory([] { return createAxDispatch(kNetOpenXKernelClass); });
//
// Header and line values are set on the component's objects in the order the transfer gives
// them: what the caller filled in is sent before the document's next call (pricing, a new line,
// a line reader, the number, saving). The document number is read back from the header after
// saving.

#include "erp/com_dispatch.h"
#include "erp/erp_interface.h"

// The registered class of the kernel (CoKernel) on the distributor's computers.
inline constexpr const char* kNetOpenXKernelClass = "NetOpenX50.Kernel";

// A kernel over the object createKernel makes; raises ErpError " NetOpenX bu bilgisayarda
// kurulu değil." when it makes none.
ErpKernelFactory comErpFactory(ComDispatchFactory createKernel);

// The statement a query object runs: each :NAME placeholder replaced by its value as a T-SQL
// literal. The component takes statement text only; text values go in as UTF-16 binary
// literals, so no character of a value is ever read as SQL. Raises ErpError for a placeholder
// without a value.
QString comStatement(const QString& sql, const Params& params);

#pragma once
// Connects the transfer into the ERP to the order tracking: "Netsis'e Aktar ve Yazdır" of the
// approval list (with its poll off while the batch runs, and the waiting window) and "Netsis'e
// Aktar" of the order detail window. The ERP is the program's (erp_wiring.h); printed orders
// go as PDF to the user's documents folder, "Korventa/Siparisler", and to the print preview.

class OrderTrackingFeature;
class ProgramObjects;
class QWidget;
class TDataListeModul;

void wireOrderTransfer(OrderTrackingFeature& tracking, TDataListeModul& data, ProgramObjects& objects,
                       QWidget* main);

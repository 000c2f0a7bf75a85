#pragma once
// What the order-line dialog takes from the search grid: a price box only when the grid shows
// that price's column, the captions of the grid's three stock-status columns, the second and
// third warehouse when the grid shows its status or balance column, and the factory stock as
// the grid shows it.

#include "orders/tfrmsiparisekle.h"

class KvGrid;

OrderLineLook orderLineLookOf(const KvGrid& grid);

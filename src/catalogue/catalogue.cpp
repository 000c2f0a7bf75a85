// The catalogue subsystem: product search, its result grid and the stock information record.

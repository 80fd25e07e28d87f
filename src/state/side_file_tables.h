// The holiday list (VSHDY.LST) and the fee and tax table (VSMGN.TBL) read
// into cs.  The engines parse the text (dates/holidays.h,
// money/fee_table.h); these routines read them through the data-file
// reader (regular files only, their first 1 MiB: a file without end cannot
// hold the start-up) and keep the result.
#pragma once

// Loads cs.holidays; 1 read, 0 cannot be opened (the table stays as it was)
// or no line of it reads as a date (an empty list, or junk).
int load_holiday_list(const char* name);

// Loads the fee keys and TBL rows into cs; 1 read, 0 cannot be opened (the
// table is then empty).  Sets the contract unit of the amount calculator to
// CNT and fees.present when the first row has a non-zero field.
int load_fee_table(const char* name);

// The fee and tax table VSMGN.TBL.
#pragma once

// Loads the fee keys and TBL rows into cs; 1 read, 0 cannot be opened.
//
// Each line that does not start with "#" holds a key word and up to three
// numbers, "KEY n1, n2, n3" (a comma directly after the number before it,
// blanks allowed after the comma).  Reading a line stops at the first part
// that does not fit; a number missing from a line keeps the value of the
// line before (0 before the first).  CNT, NKK, TPX, CTX, TTX, ITX and MGN
// take the first number, each TBL line (up to ten; further rows are
// ignored) a row of threshold, rate and fixed amount.  Other keys, lower
// case ones included, are ignored.  Sets the contract unit of the amount
// calculator to CNT and fee_table_present when the first row has a
// non-zero field.  Lines are read in pieces of at most 79 characters and
// may end in CR LF or LF.
int load_fee_table(const char* name);

// The fee and tax table VSMGN.TBL.
#pragma once

// Loads the fee keys and TBL rows into cs; 1 read, 0 cannot be opened.
int load_fee_table(const char* name);

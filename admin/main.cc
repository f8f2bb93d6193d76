/*
 * Passes the arguments unchanged to tqxadmin and returns its status as the exit status.
 */
#include "admin/tqxadmin.h"

int main(int argc, char** argv) { return tqxadmin(argc, argv); }

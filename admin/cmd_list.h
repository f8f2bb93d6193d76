// The overview commands: list prints every device and class in one line
// each, listfims the FIM types the server knows.
#pragma once

// list [-d]: the default destination, the devices and the classes; with -d
// only the devices whose FIM drives a line device. Exits 1 when the devices
// or queues cannot be fetched; a server without a default destination just
// has no default line.
int do_lis_cmd(int argc, char** argv);

// listfims [-d] [-p] [-h]: the FIMs with their descriptions, or their
// programs (-p); -d keeps the FIMs that drive a line device, -h drops the
// header. Exits 1 when the list cannot be fetched.
int do_fim_cmd(int argc, char** argv);

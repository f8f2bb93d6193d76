// Scripted misbehaviour of the simulated server, for reliability tests.
//
// A faults file holds one directive per line, applied in order to the next
// requests, one request each (or N requests with a trailing "xN"). Blank
// lines and lines starting with "#" are skipped.
//
//   ok                 answer normally
//   delay SECONDS      wait (fractions allowed), then answer normally
//   close              read the request, then close without answering
//   garbage            answer bytes that are not XML, then close
//   headers            answer header lines and an empty line before the document
//   truncate           answer the first half of the document, then close
//   huge [BYTES]       answer a valid document of at least BYTES (default 32 MiB)
//
// Hostile answers, for the client's own bounds; each lasts until the client
// gives up or the connection's deadline passes:
//   endless            a list whose entries never end, sent as fast as it goes
//   drip [SECONDS]     the same list, one byte every SECONDS (default 1)
//   endless-file       an embedded file that never ends
//   deep [LEVELS]      a document nested LEVELS elements deep (default 100000)
//   entities           a document whose entities expand a thousand million times
//   ctlmsg             an error answer whose message holds CR, DEL and C1 controls
#pragma once

#include <cstddef>
#include <deque>
#include <string>

enum class SimFaultKind {
  ok, delay, close, garbage, headers, truncate, huge,
  endless, drip, endless_file, deep, entities, ctlmsg,
};

struct SimFault {
  SimFaultKind kind = SimFaultKind::ok;
  double seconds = 0;            // delay; drip (default 1)
  std::size_t bytes = 32u << 20;  // huge; deep: levels (default 100000)
  int count = 1;                 // requests it applies to
};

using SimFaults = std::deque<SimFault>;

// Parses the text of a faults file. 0, or -1 with "line N: ..." in err.
int sim_faults_parse(const std::string& text, SimFaults& out, std::string& err);

// Reads and parses a faults file. 0, or -1 with a message in err.
int sim_faults_load(const std::string& path, SimFaults& out, std::string& err);

// The directive for the next request (ok when none is left); uses it up.
SimFault sim_faults_next(SimFaults& faults);

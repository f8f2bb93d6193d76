// The simulated server's state: FIMs, devices, queues, the default
// destination, the inbound and outbound fax logs (the outbound one also the
// job queue), the users and their phone books, the daemons' debug levels, the indexes of the stored
// files and folders, the received fax images, the stored resource lists, the
// LCR tables, the cron table, the address directories, the delegations
// between users and the companies of one installation.
//
// The state lives in memory while the server runs and is kept in one file
// under the installation directory, written in the XML text form of the
// objects it holds, so that a change made by one request is seen by the next
// and survives a restart.
//
// Every collection is one row of the table in state.cc (sim_collections()):
// its element name, its object type, its member, the field it is looked up
// by, and the copy kept outside the state file, if any. Loading, saving,
// clearing and looking up walk that table. Adding a collection is a member
// here, a row there and its sample file sim/sample/<name>.xml.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "object/tqx.h"
#include "sim/sched.h"

struct Utlog;

// One collection of objects, in the order they were added.
using SimObjs = std::vector<TqxPtr>;

struct SimState {
  std::string home;    // the installation directory

  // The collections kept in the state file (the rows of sim_collections()).
  SimObjs fims;        // obj-fim: the FIM types the server knows
  SimObjs devices;     // obj-dstat: one per device
  SimObjs queues;      // obj-qstat: one per device (que-device) and class (que-class)
  std::string defq;    // the default destination, or empty
  SimObjs ilog;        // obj-faxinfo: received faxes, in ascending seqno order
  SimObjs olog;        // obj-faxreq: fax requests in ascending seqno order; the queued ones are the job queue
  SimObjs users;       // obj-user: the users, copied into the user database
  SimObjs debug;       // obj-localtag: a daemon's debug level (tagname daemon, tagvalue node, tagnum level)
  SimObjs lcr;         // obj-reqlst: the LCR tables and dialling codes, one per listtype
  SimObjs crontab;     // obj-cron: the cron table, copied into lib/crontab.lst
  SimObjs stores;      // obj-folder: the index of one store of files (fldrdir) with its obj-file entries
  SimObjs folders;     // obj-folder: folders of stored attachments, with the fldrdir of their store
  SimObjs faxes;       // obj-faxinfo: received fax images of the users, and their archived ones (rcvarch)
  SimObjs resources;   // obj-resource: the entries of the server's stored lists, by list code (rtype)
  SimObjs persons;     // obj-person: the phone books' persons, clientid the owner
  SimObjs groups;      // obj-group: the phone books' groups, clientid the owner
  SimObjs members;     // obj-member: who is in which group, clientid the owner
  SimObjs datasources; // obj-datasource: the address directories the server consults
  SimObjs delegates;   // obj-usralt: what a user (uname) lets another (aname) do (authmask)
  SimObjs companies;   // obj-company: the company names, each with its directory tree

  // The running server's, not kept in the file: loading, clearing and
  // saving leave them as they are.
  int32_t startup = -1;    // when the server started
  SimSched sched;          // the scheduler
  std::string caller;      // the clientid of the request being served
  Utlog* log = nullptr;    // the server's own log (srvlog.h), or none
};

// A copy of a collection kept outside the state file, rewritten from the
// state after every save. 0, or -1 with a message in err.
using SimMirrorFn = int (*)(const std::string& home, const SimObjs& objs, std::string& err);

// One collection of the state. A row holds either objects (objs, cleared by
// emptying it) or one text value (text, cleared to ""; saved only when set).
struct SimCollection {
  const char* name;              // its element in the state file and its sample file's name
  const char* objtype;           // the type of its objects; null for a text value
  SimObjs SimState::*objs;       // the objects, or null
  std::string SimState::*text;   // the text value, or null
  const char* key;               // the field sim_find compares with a name; null when not looked up
  SimMirrorFn mirror;            // the copy outside the state file, or null
};

// The collections, in the order of the state file.
std::span<const SimCollection> sim_collections();

// Empties every collection; home, startup, sched, caller and log stay.
void sim_state_clear(SimState& st);

// The element of the state document, whose children are the collections.
inline constexpr const char* SIM_STATE_ROOT = "tqxsim-state";

// Reads the text of a state document into st: each collection the document
// holds replaces that collection of st, the others stay; elements of no
// collection are skipped. The names of all the document's elements, in
// order, go into names. 0; -1 when the text is not a state document (err
// holds the reader's reason, or nothing when the root is another element);
// -2 with a message in err when an object cannot be read or is not of its
// collection's type. After a failure st may hold part of the document.
int sim_state_parse(std::string_view text, SimState& st, std::vector<std::string>& names, std::string& err);

// The state file of the installation at home.
std::string sim_state_path(const std::string& home);

// Reads the state file of the installation at home into st (replacing what
// it held; startup, sched, caller and log stay). 0, or -1 with a message in err when the file is
// missing or not a state document; st is then unchanged.
int sim_state_load(const std::string& home, SimState& st, std::string& err);

// The state document as it goes into the file. 0, or -1 with a message in err.
int sim_state_text(const SimState& st, std::string& text, std::string& err);

// Writes the mirrors of st and then its state file, replacing the old file
// only once the new one is complete. 0, or -1 with a message in err.
int sim_state_save(const SimState& st, std::string& err);

// Writes the mirrors of st only. 0, or -1 with a message in err.
int sim_state_mirror(const SimState& st, std::string& err);

// The object of the collection whose key field equals name, ignoring case;
// null when there is none or the collection is not looked up by name.
TqxObj* sim_find(const SimState& st, SimObjs SimState::*objs, std::string_view name);

// Removes the object from the collection and frees it; false when it is not there.
bool sim_remove(SimObjs& objs, const TqxObj* obj);

// A new bag holding copies of the objects, in order (null when empty).
TqxPtr sim_copy_bag(const SimObjs& objs);

// The text of a string field, "" when it is not set.
std::string sim_text(const TqxObj* obj, std::string_view field);

// True when the caller of the request being served is the fax administrator
// or a user of the state whose mode is usr-admin.
bool sim_caller_is_admin(const SimState& st);

// The members (obj-class) of a class queue, as a borrowed bag.
TqxObj* sim_members(const TqxObj* queue);

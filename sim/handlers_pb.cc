// Phone books: every user has one, made of persons, groups and the members
// of groups, kept in the collections persons, groups and members with the
// owner in each object's clientid.
//
// Every action is one obj-pbcom sent with ADM_PBCOM, its pbcmd naming the
// action. A phone book is opened for reading or writing; the handle the
// client gets back (an obj-pb) names the owner and the mode and carries the
// read cursors and the field lists of the three databases. Every later
// command carries the handle's owner, mode and cursors, so the server keeps
// nothing per open phone book: a cursor is the position (from 1) of the
// record last read in the order of that read, 0 before the first.

#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "object/adm_codes.h"
#include "object/enum_values.h"
#include "sim/dbs_tables.h"
#include "sim/handlers.h"
#include "util/kut_string.h"

namespace {

// The fields of the three databases as the opened phone book describes them;
// the owner (clientid) is the server's and not among them.
constexpr SimDbField kPersonFields[] = {
    {"palias", "palias", "alias"},
    {"name", "name", "full name"},
    {"lname", "lname", "last name"},
    {"fname", "fname", "first name"},
    {"company", "company", "company"},
    {"notes", "notes", "notes"},
    {"acolen", "acolen", "area code length"},
    {"lcllen", "lcllen", "local number length"},
    {"fax", "fax", "fax number"},
    {"fcntry", "fcntry", "fax country code"},
    {"farea", "farea", "fax area code"},
    {"flocal", "flocal", "fax local number"},
    {"fext", "fext", "fax extension"},
    {"voice", "voice", "voice number"},
    {"vcntry", "vcntry", "voice country code"},
    {"varea", "varea", "voice area code"},
    {"vlocal", "vlocal", "voice local number"},
    {"vext", "vext", "voice extension"},
    {"pager", "pager", "pager number"},
    {"pcntry", "pcntry", "pager country code"},
    {"parea", "parea", "pager area code"},
    {"plocal", "plocal", "pager local number"},
    {"pext", "pext", "pager extension"},
    {"cell", "cell", "cell phone number"},
    {"ccntry", "ccntry", "cell country code"},
    {"carea", "carea", "cell area code"},
    {"clocal", "clocal", "cell local number"},
    {"cext", "cext", "cell extension"},
    {"addr1", "addr1", "address line 1"},
    {"addr2", "addr2", "address line 2"},
    {"addr3", "addr3", "address line 3"},
    {"country", "country", "country"},
    {"email", "email", "e-mail address"},
    {"info", "info", "information"},
    {"user1", "user1", "user field 1"},
    {"user2", "user2", "user field 2"},
};

constexpr SimDbField kGroupFields[] = {
    {"galias", "galias", "group alias"},
    {"gdesc", "gdesc", "description"},
};

constexpr SimDbField kMemberFields[] = {
    {"galias", "galias", "group alias"},
    {"palias", "palias", "person alias"},
};

// One database of a phone book.
struct PbDb {
  SimObjs SimState::*objs;
  const char* objtype;
  const char* noun;    // what its records are called in messages
  const char* what;    // the same inside a sentence
  const char* key;     // the field a record is known by; null for members
  const char* cursor;  // the cursor field of the handle
};

constexpr PbDb kPersons = {&SimState::persons, "obj-person", "Person", "person", "palias", "curper"};
constexpr PbDb kGroups = {&SimState::groups, "obj-group", "Group", "group", "galias", "curgrp"};
constexpr PbDb kMembers = {&SimState::members, "obj-member", "Member", "member", nullptr, "curmem"};

// The orders persons are read in: by these fields in turn, compared ignoring
// case; none for the order they were added in.
struct PbSort {
  int32_t code;
  std::array<const char*, 3> fields;
};

constexpr PbSort kSorts[] = {
    {kPbsUnsorted, {}},
    {kPbsAlias, {"palias"}},
    {kPbsLname, {"lname", "fname", "palias"}},
    {kPbsFname, {"fname", "lname", "palias"}},
    {kPbsCompany, {"company", "lname", "palias"}},
};
constexpr PbSort kGroupOrder = {kPbsAlias, {"galias"}};
constexpr PbSort kMemberOrder = {kPbsAlias, {"galias", "palias"}};

constexpr const char* kCursors[] = {"curper", "curgrp", "curmem"};

// A master field list: one obj-dbfld per field, with the type and length of
// the field in the object type.
TqxPtr field_list(const char* objtype, std::span<const SimDbField> fields) {
  TqxPtr sample(Tqx_Build_Obj(objtype));
  TqxBagTail bag;
  for (const SimDbField& f : fields) {
    TqxObj* fld = Tqx_Build_Obj("obj-dbfld");
    Tqx_Set_Char(fld, "tgfield", f.field);
    Tqx_Set_Char(fld, "tgname", f.tag);
    Tqx_Set_Char(fld, "tgdesc", f.desc);
    Tqx_Set_Enum(fld, "tgtype", Tqx_Field_Type(sample.get(), f.field));
    Tqx_Set_Word(fld, "tglen", Tqx_Field_Length(sample.get(), f.field));
    bag.append(Tqx_Bnew(fld));
  }
  return TqxPtr(bag.take());
}

bool same(const std::string& a, const std::string& b) { return Kut_strccmp(a, b) == 0; }

// One request: its command, whose phone book it works on, and the answer,
// an obj-pbcom with the cursors where the action leaves them.
struct PbReq {
  SimState& st;
  const TqxObj* com;
  SimReply& reply;
  std::string owner;
  TqxPtr out;

  bool failed() const { return reply.result != SIM_OK; }
  void fail(std::string msg) { sim_fail(reply, std::move(msg)); }
  std::string arg(const char* field) const { return sim_text(com, field); }
};

// The records of the owner's database, in the order they were added.
std::vector<TqxObj*> owned(const PbReq& r, const PbDb& db) {
  std::vector<TqxObj*> recs;
  for (const TqxPtr& obj : r.st.*db.objs) {
    if (same(sim_text(obj.get(), "clientid"), r.owner)) recs.push_back(obj.get());
  }
  return recs;
}

// The records in the order, ties kept in the order they were added.
std::vector<TqxObj*> ordered(const PbReq& r, const PbDb& db, const PbSort& order) {
  std::vector<TqxObj*> recs = owned(r, db);
  std::stable_sort(recs.begin(), recs.end(), [&](const TqxObj* a, const TqxObj* b) {
    for (const char* field : order.fields) {
      if (field == nullptr) break;
      const int c = Kut_strccmp(sim_text(a, field), sim_text(b, field));
      if (c != 0) return c < 0;
    }
    return false;
  });
  return recs;
}

const PbSort* person_order(PbReq& r) {
  const int32_t code = Tqx_Get_Enum(r.com, "pbsort");
  for (const PbSort& s : kSorts) {
    if (s.code == code) return &s;
  }
  r.fail(std::string("Invalid sort order ") + Tqx_Enum_To_Str(code));
  return nullptr;
}

// The field a record is first ordered by: its key when it is read unsorted.
const char* first_field(const PbDb& db, const PbSort& order) {
  return order.fields[0] != nullptr ? order.fields[0] : db.key;
}

// The owner's record whose key is key, or null.
TqxObj* find(const PbReq& r, const PbDb& db, const std::string& key) {
  for (TqxObj* obj : owned(r, db)) {
    if (same(sim_text(obj, db.key), key)) return obj;
  }
  return nullptr;
}

TqxObj* need(PbReq& r, const PbDb& db, const std::string& key) {
  TqxObj* obj = find(r, db, key);
  if (obj == nullptr) r.fail(std::string(db.noun) + " " + key + " does not exist");
  return obj;
}

// The record the request carries, of the database's type.
const TqxObj* given(PbReq& r, const PbDb& db) {
  const TqxObj* rec = Tqx_Get_Obj(r.com, "objptr");
  if (rec == nullptr || !Tqx_Is_Obj_Type(rec, db.objtype)) {
    r.fail(std::string("No ") + db.what + " given");
    return nullptr;
  }
  return rec;
}

// The key of the record the request carries; fails when it has none.
std::string given_key(PbReq& r, const TqxObj* rec, const char* field, const char* noun) {
  std::string key = sim_text(rec, field);
  if (key.empty()) r.fail(std::string("No ") + noun + " alias specified");
  return key;
}

void keep(PbReq& r, const PbDb& db, const TqxObj* rec) {
  TqxPtr copy(Tqx_Copy_Obj(rec));
  Tqx_Set_Char(copy.get(), "clientid", r.owner.c_str());
  (r.st.*db.objs).push_back(std::move(copy));
}

// Removes the owner's members of a group (field galias) or of a person
// (field palias).
void drop_members(PbReq& r, const char* field, const std::string& key) {
  for (TqxObj* m : owned(r, kMembers)) {
    if (same(sim_text(m, field), key)) sim_remove(r.st.members, m);
  }
}

// ---------------------------------------------------------------------------
// The actions.

void pb_open(PbReq& r) {
  if (const std::string name = r.arg("pbname"); !name.empty()) {
    r.fail("Phone book " + name + " does not exist");
    return;
  }
  const int32_t mode = Tqx_Get_Enum(r.com, "pbmode");
  if (mode != kPbmRead && mode != kPbmWrite) {
    r.fail("Invalid phone-book mode");
    return;
  }
  TqxPtr pb(Tqx_Build_Obj("obj-pb"));
  Tqx_Set_Char(pb.get(), "clientid", r.owner.c_str());
  Tqx_Set_Enum(pb.get(), "pbmode", mode);
  for (const char* cursor : kCursors) Tqx_Set_Long(pb.get(), cursor, 0);
  Tqx_Set_List(pb.get(), "perflds", field_list("obj-person", kPersonFields));
  Tqx_Set_List(pb.get(), "grpflds", field_list("obj-group", kGroupFields));
  Tqx_Set_List(pb.get(), "memflds", field_list("obj-member", kMemberFields));
  Tqx_Set_Obj(r.out.get(), "objptr", std::move(pb));
}

void pb_close(PbReq&) {}

// How many records the order holds; with pbkey only those whose first
// field begins with it, with pbbeg and pbend only those from one to the other.
void count(PbReq& r, const PbDb& db, const PbSort& order) {
  const char* field = first_field(db, order);
  const std::string key = r.arg("pbkey"), beg = r.arg("pbbeg"), end = r.arg("pbend");
  int32_t n = 0;
  for (const TqxObj* rec : owned(r, db)) {
    const std::string value = sim_text(rec, field);
    if (!key.empty() && Kut_strccmpn(key, value) != 0) continue;
    if (!beg.empty() && Kut_strccmp(value, beg) < 0) continue;
    if (!end.empty() && Kut_strccmp(value, end) > 0) continue;
    ++n;
  }
  Tqx_Set_Word(r.out.get(), "pbmax", n);
}

void count_persons(PbReq& r) {
  if (const PbSort* order = person_order(r)) count(r, kPersons, *order);
}

void count_groups(PbReq& r) { count(r, kGroups, kGroupOrder); }

// Reads one record of recs by the request's read command; past either end
// the answer holds no record and the cursor stays.
void read(PbReq& r, const PbDb& db, const PbSort& order, const std::vector<TqxObj*>& recs) {
  const int32_t rcmd = Tqx_Get_Enum(r.com, "rcmd");
  const long n = static_cast<long>(recs.size());
  const long cur = std::max<long>(0, Tqx_Get_Long(r.com, db.cursor));
  const std::string key = r.arg("pbkey");
  long at = 0;
  switch (rcmd) {
    case kPbcFirst: at = 0; break;
    case kPbcLast: at = n - 1; break;
    case kPbcNext: at = cur; break;
    case kPbcPrev: at = cur - 2; break;
    case kPbcGteq: {
      const char* field = first_field(db, order);
      while (at < n && Kut_strccmp(sim_text(recs[at], field), key) < 0) ++at;
      break;
    }
    case kPbcEqual:
    case kPbcAlias:
      if (db.key != nullptr) {
        while (at < n && !same(sim_text(recs[at], db.key), key)) ++at;
        if (at == n) {
          r.fail(std::string(db.noun) + " " + key + " does not exist");
          return;
        }
        break;
      }
      [[fallthrough]];
    default:
      r.fail(std::string("Invalid read command ") + Tqx_Enum_To_Str(rcmd));
      return;
  }
  if (at < 0 || at >= n) return;
  Tqx_Set_Obj(r.out.get(), "objptr", TqxPtr(Tqx_Copy_Obj(recs[at])));
  Tqx_Set_Long(r.out.get(), db.cursor, static_cast<int32_t>(at + 1));
}

void read_person(PbReq& r) {
  if (const PbSort* order = person_order(r)) read(r, kPersons, *order, ordered(r, kPersons, *order));
}

void read_group(PbReq& r) { read(r, kGroups, kGroupOrder, ordered(r, kGroups, kGroupOrder)); }

void read_member(PbReq& r) { read(r, kMembers, kMemberOrder, ordered(r, kMembers, kMemberOrder)); }

void add(PbReq& r, const PbDb& db) {
  const TqxObj* rec = given(r, db);
  if (rec == nullptr) return;
  const std::string key = given_key(r, rec, db.key, db.what);
  if (r.failed()) return;
  if (find(r, db, key) != nullptr) {
    r.fail(std::string(db.noun) + " " + key + " already exists");
    return;
  }
  keep(r, db, rec);
}

// Lays the fields the record carries over the stored one.
void update(PbReq& r, const PbDb& db) {
  const TqxObj* rec = given(r, db);
  if (rec == nullptr) return;
  const std::string key = given_key(r, rec, db.key, db.what);
  if (r.failed()) return;
  TqxObj* stored = need(r, db, key);
  if (stored == nullptr) return;
  Tqx_Update_Obj(stored, rec, 1);
  Tqx_Set_Char(stored, "clientid", r.owner.c_str());
}

// Deletes the record named by pbkey and its group memberships.
void remove(PbReq& r, const PbDb& db) {
  const std::string key = r.arg("pbkey");
  TqxObj* stored = need(r, db, key);
  if (stored == nullptr) return;
  sim_remove(r.st.*db.objs, stored);
  drop_members(r, db.key, key);
}

void add_person(PbReq& r) { add(r, kPersons); }
void update_person(PbReq& r) { update(r, kPersons); }
void delete_person(PbReq& r) { remove(r, kPersons); }
void add_group(PbReq& r) { add(r, kGroups); }
void update_group(PbReq& r) { update(r, kGroups); }
void delete_group(PbReq& r) { remove(r, kGroups); }

// The owner's membership of the carried member's person in its group, or
// null; fails when the member names no group or person.
TqxObj* membership(PbReq& r, const TqxObj* rec, std::string& group, std::string& person) {
  group = given_key(r, rec, "galias", "group");
  if (!r.failed()) person = given_key(r, rec, "palias", "person");
  if (r.failed()) return nullptr;
  for (TqxObj* m : owned(r, kMembers)) {
    if (same(sim_text(m, "galias"), group) && same(sim_text(m, "palias"), person)) return m;
  }
  return nullptr;
}

void add_member(PbReq& r) {
  const TqxObj* rec = given(r, kMembers);
  if (rec == nullptr) return;
  std::string group, person;
  const TqxObj* m = membership(r, rec, group, person);
  if (r.failed() || need(r, kGroups, group) == nullptr || need(r, kPersons, person) == nullptr) return;
  if (m != nullptr) {
    r.fail("Person " + person + " is already a member of group " + group);
    return;
  }
  keep(r, kMembers, rec);
}

void delete_member(PbReq& r) {
  const TqxObj* rec = given(r, kMembers);
  if (rec == nullptr) return;
  std::string group, person;
  const TqxObj* m = membership(r, rec, group, person);
  if (r.failed()) return;
  if (m == nullptr) {
    r.fail("Person " + person + " is not a member of group " + group);
    return;
  }
  sim_remove(r.st.members, m);
}

struct PbAction {
  int32_t pbcmd;
  void (*run)(PbReq& r);
  bool writes;  // needs a phone book opened for writing
};

constexpr PbAction kActions[] = {
    {PBC_OPEN, pb_open, false},
    {PBC_CLOSE, pb_close, false},
    {PBC_CNTPER, count_persons, false},
    {PBC_CNTGRP, count_groups, false},
    {PBC_PERADD, add_person, true},
    {PBC_PERUPD, update_person, true},
    {PBC_PERDEL, delete_person, true},
    {PBC_PERGET, read_person, false},
    {PBC_GRPADD, add_group, true},
    {PBC_GRPUPD, update_group, true},
    {PBC_GRPDEL, delete_group, true},
    {PBC_GRPGET, read_group, false},
    {PBC_MEMADD, add_member, true},
    {PBC_MEMDEL, delete_member, true},
    {PBC_MEMGET, read_member, false},
};

// Whose phone book the command works on: the clientid it names, else the
// caller's own. Another user's must be a user of the server.
bool resolve_owner(PbReq& r) {
  r.owner = r.arg("clientid");
  if (r.owner.empty()) r.owner = r.st.caller;
  if (r.owner.empty()) {
    r.fail("No user specified");
    return false;
  }
  return same(r.owner, r.st.caller) || sim_need(r.st, &SimState::users, r.owner, "user", r.reply) != nullptr;
}

// The action of a phone-book command, or null.
const PbAction* find_action(int32_t pbcmd) {
  for (const PbAction& a : kActions) {
    if (a.pbcmd == pbcmd) return &a;
  }
  return nullptr;
}

void pb_command(SimState& st, const TqxObj* args, SimReply& reply) {
  const TqxObj* com = sim_arg_obj(args, "obj-pbcom", reply, "No phone-book command");
  if (com == nullptr) return;
  const int32_t pbcmd = Tqx_Get_Enum(com, "pbcmd");
  const PbAction* action = find_action(pbcmd);
  if (action == nullptr) {
    sim_fail(reply, std::string("phone-book command not supported by this server: ") + Tqx_Enum_To_Str(pbcmd));
    return;
  }
  PbReq r{st, com, reply, {}, TqxPtr(Tqx_Build_Obj("obj-pbcom"))};
  if (!resolve_owner(r)) return;
  if (action->writes && Tqx_Get_Enum(com, "pbmode") != kPbmWrite) {
    r.fail("Phone book of " + r.owner + " not open for writing");
    return;
  }
  Tqx_Set_Enum(r.out.get(), "pbcmd", pbcmd);
  for (const char* cursor : kCursors) Tqx_Set_Long(r.out.get(), cursor, std::max(0, Tqx_Get_Long(com, cursor)));
  action->run(r);
  if (!r.failed()) reply.obj = std::move(r.out);
}

// One code serves every action: the actions that write a phone book change
// the state, the others (opening, closing, counting, reading) only read it.
SimEffect pb_effect(const TqxObj* args) {
  const TqxObj* com = Tqx_Get_Obj(args, "argvobj");
  if (com == nullptr || !Tqx_Is_Obj_Type(com, "obj-pbcom")) return SimEffect::reads;
  const PbAction* action = find_action(Tqx_Get_Enum(com, "pbcmd"));
  return action != nullptr && action->writes ? SimEffect::changes : SimEffect::reads;
}

constexpr SimOp kOps[] = {
    {ADM_PBCOM, pb_command, SimEffect::changes, pb_effect},
};

}  // namespace

std::span<const SimOp> sim_ops_pb() { return kOps; }

// pb info, load and unload.
#include "admin/cmd_pb_records.h"

#include <cstdio>
#include <string>

#include "admclient/adm_ops.h"
#include "admin/options.h"
#include "common/flddsp.h"
#include "common/fldtag.h"
#include "object/adm_codes.h"
#include "util/kut_optget.h"
#include "util/kut_string.h"

namespace {

// The display field list: the names selected strictly from the database's
// master field list. Null with the message when a name is unknown.
TqxPtr select_fields(const PbJob& job, CmText names, char delim, std::string& err) {
  err.clear();
  TqxPtr fields = cm_fld_validate(Tqx_Get_List(job.book, job.db.master), names, delim, false, err);
  if (fields == nullptr && err.empty()) err = "No tags specified";
  return fields;
}

// Deletes, adds or (after a failed add, when asked) updates one record.
int store(const PbJob& job, const TqxObj* rec, std::string& err) {
  TqxObj* ctx = job.s.ctx;
  const char* key = job.db.key != nullptr ? Tqx_Get_Char(rec, job.db.key) : nullptr;
  switch (job.db.letter) {
    case 'p':
      if (job.pb.del) return Adm_PB_Person_Delete(ctx, job.book, key, err);
      if (Adm_PB_Person_Add(ctx, job.book, rec, err) == 0) return 0;
      return job.pb.update ? Adm_PB_Person_Update(ctx, job.book, rec, err) : -1;
    case 'g':
      if (job.pb.del) return Adm_PB_Group_Delete(ctx, job.book, key, err);
      if (Adm_PB_Group_Add(ctx, job.book, rec, err) == 0) return 0;
      return job.pb.update ? Adm_PB_Group_Update(ctx, job.book, rec, err) : -1;
    default:
      // Members have no update: a failed add stands.
      if (job.pb.del) return Adm_PB_Member_Delete(ctx, job.book, rec, err);
      return Adm_PB_Member_Add(ctx, job.book, rec, err);
  }
}

// One record by read command: rcmd pbc-equal reads the record of the alias.
// Null at the end of the database (err empty) or on failure (err set).
TqxPtr read_record(const PbJob& job, int32_t rcmd, const char* alias, std::string& err) {
  err.clear();
  switch (job.db.letter) {
    case 'p': return Adm_PB_Person_Read(job.s.ctx, job.book, job.pb.sort, rcmd, alias, err);
    case 'g': return Adm_PB_Group_Read(job.s.ctx, job.book, rcmd, alias, err);
    default: return Adm_PB_Member_Read(job.s.ctx, job.book, rcmd, err);
  }
}

void print_record(const PbJob& job, const TqxObj* rec, const TqxObj* fields, std::string& line) {
  if (job.pb.eval) {
    cm_fld_obj_to_eval(line, rec, fields, job.pb.delim);
  } else {
    cm_fld_obj_to_str(line, rec, fields, job.pb.delim, job.pb.quoting);
  }
  line += '\n';
  adm_print(line);
}

void too_long(const AdmSession& s, long lineno) {
  s.fail("line " + std::to_string(lineno) + " too long (more than " + std::to_string(PB_LINE_MAX) +
         " characters)");
}

}  // namespace

int pb_info(const PbJob& job, int, char**) {
  std::string err;
  int status = 0;
  const int32_t persons = Adm_PB_Person_Count(job.s.ctx, job.book, job.pb.sort, nullptr, nullptr, nullptr, err);
  if (persons < 0) {
    status = job.s.fail(err);
  } else {
    adm_print("number of persons = " + std::to_string(persons) + "\n");
  }
  const int32_t groups = Adm_PB_Group_Count(job.s.ctx, job.book, nullptr, err);
  if (groups < 0) {
    status = job.s.fail(err);
  } else {
    adm_print("number of groups  = " + std::to_string(groups) + "\n");
  }
  return status;
}

// Records from standard input, one a line. Every line that cannot be read
// and every request that fails is reported, and fails the load once the
// other lines are done.
int pb_load(const PbJob& job, int, char**) {
  const AdmSession& s = job.s;
  std::string line, err;
  long lineno = 0;
  TqxPtr fields;
  if (job.pb.header && !job.pb.eval) {
    ++lineno;
    const TioRead got = pb_getline(stdin, line);
    if (got == TioRead::end) {
      std::fprintf(stderr, "%s: EOF encountered reading hdr line", std::string(s.prog).c_str());
      return 1;
    }
    if (got == TioRead::too_long) {
      too_long(s, lineno);
      return 1;
    }
    Kut_strip(line);
    fields = select_fields(job, line, job.pb.delim, err);
  } else {
    fields = select_fields(job, job.pb.tags, ',', err);
  }
  if (fields == nullptr) return s.fail(err);

  int failures = 0;
  for (TioRead got; (got = pb_getline(stdin, line)) != TioRead::end;) {
    ++lineno;
    if (got == TioRead::too_long) {
      too_long(s, lineno);
      ++failures;
      continue;
    }
    Kut_strip(line);
    TqxPtr rec = job.pb.eval ? cm_fld_eval_to_obj(job.db.objtype, line, fields.get(), err)
                             : cm_fld_str_to_obj(job.db.objtype, line, fields.get(), job.pb.delim, err);
    if (rec == nullptr) {
      s.fail(line + ": " + err);
      ++failures;
      continue;
    }
    if (store(job, rec.get(), err) != 0) {
      s.fail(err);
      ++failures;
    }
  }
  return failures > 0 ? 1 : 0;
}

// Records to standard output: those named by alias operands, or every
// record that satisfies the Filter tags. A read that fails is reported and
// fails the unload.
int pb_unload(const PbJob& job, int argc, char** argv) {
  const AdmSession& s = job.s;
  std::string line, err;
  TqxPtr fields = select_fields(job, job.pb.tags, ',', err);
  if (fields == nullptr) return s.fail(err);
  const TqxObj* filters = job.pb.filters.get();
  if (filters != nullptr && cm_fld_tag_validate(filters, fields.get(), err) != 0) {
    // The message ends with its own newline.
    std::fprintf(stderr, "%s: %s", std::string(s.prog).c_str(), err.c_str());
    return 1;
  }
  if (job.pb.header && !job.pb.eval) {
    cm_fld_flds_to_str(line, fields.get(), job.pb.delim);
    adm_print(line + "\n");
  }

  if (voptind < argc && job.pb.sort == kPbsAlias && job.db.key != nullptr) {
    int status = 0;
    for (int i = voptind; i < argc; ++i) {
      TqxPtr rec = read_record(job, PBC_EQUAL, argv[i], err);
      if (rec == nullptr) {
        status = s.fail(err);
        continue;
      }
      print_record(job, rec.get(), fields.get(), line);
    }
    return status;
  }

  for (int32_t rcmd = PBC_FIRST;; rcmd = PBC_NEXT) {
    TqxPtr rec = read_record(job, rcmd, nullptr, err);
    if (rec == nullptr) return err.empty() ? 0 : s.fail(err);
    if (filters != nullptr && cm_fld_tag_match_obj(rec.get(), filters, fields.get()) == 0) continue;
    print_record(job, rec.get(), fields.get(), line);
  }
}

// Database operations: the field descriptions of the server's tables.

#include "object/adm_codes.h"
#include "sim/dbs_tables.h"
#include "sim/handlers.h"

namespace {

// A bag of obj-dbfld, one per field of the table, in table order.
void dbs_fields(SimState& /*st*/, const TqxObj* args, SimReply& reply) {
  const std::string name = sim_text(args, "argchr1");
  const SimDbTable* table = sim_find_db_table(name);
  if (table == nullptr) {
    sim_fail(reply, "Unknown database " + name);
    return;
  }
  TqxPtr sample(Tqx_Build_Obj(table->objtype));
  TqxObj* bag = nullptr;
  for (const SimDbField& f : table->fields) {
    TqxObj* fld = Tqx_Build_Obj("obj-dbfld");
    Tqx_Set_Char(fld, "tgfield", f.field);
    Tqx_Set_Char(fld, "tgname", f.tag);
    Tqx_Set_Char(fld, "tgdesc", f.desc);
    Tqx_Set_Enum(fld, "tgtype", Tqx_Field_Type(sample.get(), f.field));
    Tqx_Set_Word(fld, "tglen", Tqx_Field_Length(sample.get(), f.field));
    bag = Tqx_Bappend(bag, Tqx_Bnew(fld));
  }
  reply.obj.reset(bag);
}

constexpr SimOp kOps[] = {
    {ADM_DBSFLD, dbs_fields, SimEffect::reads},
};

}  // namespace

std::span<const SimOp> sim_ops_dbs() { return kOps; }

#include "docgen/man_page.h"

#include "common/context_settings.h"

namespace {

// Runs of blanks as one (the command table lines its verbs up with them).
std::string squeeze(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

std::string option_name(char letter) { return std::string("\\-") + letter; }

// "Also accepted: -x, -y value." for the options the usage does not list.
std::string unlisted_line(const std::vector<DocOption>& options, const char* intro) {
  std::string out;
  for (const DocOption& o : options) {
    if (o.listed) continue;
    out += out.empty() ? std::string(intro) : ", ";
    out += "\\fB" + option_name(o.letter) + "\\fR";
    if (o.arg) out += " \\fIvalue\\fR";
  }
  return out.empty() ? out : out + ".\n";
}

void command_section(std::string& out, const DocCommand& cmd) {
  out += ".SS \"" + doc_roff(cmd.name) + "\"\n";
  out += doc_roff(squeeze(cmd.description)) + (cmd.hidden ? " (listed by \\fB\\-helpall\\fR only)" : "") + ".\n";
  out += ".PP\n.nf\n";
  out += "\\fBtqxadmin " + doc_roff(cmd.name) + "\\fR";
  if (!cmd.synopsis.empty()) out += " " + doc_roff(cmd.synopsis);
  out += "\n";
  for (const std::string& line : cmd.usage) out += doc_roff(line) + "\n";
  out += ".fi\n";
  const std::string unlisted = unlisted_line(cmd.options, "Also accepted: ");
  if (!unlisted.empty()) out += ".PP\n" + unlisted;
  if (cmd.subs.empty()) return;
  out += ".PP\nSub-commands:\n";
  for (const DocSub& sub : cmd.subs) {
    out += ".TP\n.B \"" + doc_roff(sub.synopsis) + "\"\n" + doc_roff(sub.description) + ".\n";
    for (const DocOption& o : sub.options) {
      if (!o.listed) continue;
      out += ".br\n" + doc_roff(squeeze(o.usage)) + "\n";
    }
    std::vector<DocOption> rest;
    for (const DocOption& o : sub.options) {
      if (!o.listed) rest.push_back(o);
    }
    const std::string line = unlisted_line(rest, "Options: ");
    if (!line.empty()) out += ".br\n" + line;
  }
}

constexpr const char* kDescription = R"(.SH DESCRIPTION
.B tqxadmin
is the command-line administration client of the TELQOR fax server.
Each command becomes one or more administration requests, each sent over a
fresh TCP connection to the server's administration port and answered by
one XML document that the program checks and prints.
What it prints and its exit status are meant to be read by scripts.
.PP
The command word is matched ignoring case, blanks, "\-" and "_".
Every command answers \fB\-help\fR (or \fB\-?\fR) with its usage and
\fB\-helpall\fR (or \fB\-??\fR) with every option it lists; given as the first
argument they list the commands.
)";

constexpr const char* kListings = R"(.SH LISTINGS
The listing commands (\fBdevice \-l\fR, \fBuser \-l\fR, \fBdbs ilog\-list\fR,
\fBdbs olog\-list\fR) share their output options:
\fB\-f\fR \fIfields\fR names the fields by tag, comma separated
(\fB\-f help\fR lists the tags with their descriptions);
\fB\-F\fR \fIform\fR picks the output form:
\fBcsv\fR, \fBpipe\fR, \fBtab\fR, \fBtag\fR, \fBeval\fR, \fBtcl\fR, \fBxml\fR,
\fBfmt=\fR\fIformat\fR, \fBtpl=\fR\fItemplate\fR or \fBjson\fR;
\fB\-h on\fR|\fBoff\fR turns the header line on or off.
.PP
\fB\-F json\fR writes one JSON array of objects (one object when a single
object is shown), one object a line, keyed by the tag names: numbers and
booleans as JSON numbers and booleans, an unset value as null, times as
ISO 8601 local time with the UTC offset (a time of 0, shown elsewhere as
"now", as the string "now"), text as UTF\-8 with each byte of the server's
Latin\-1 text as its character; nothing is translated.
)";

constexpr const char* kTail = R"(.SH EXIT STATUS
0 when the command succeeded, 1 when it failed; a failure is reported on
standard error as "tqxadmin: " and the message.
.SH FILES
.TP
.I $TELQOR/lib/telqor.ini
The system's settings (the "LOGIN" entries) and the shared client settings.
.TP
.I $ZEMHOME/telqor.ini
The caller's own settings.
)";

}  // namespace

std::string doc_roff(std::string_view text) {
  std::string out;
  bool line_start = true;
  for (char c : text) {
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    line_start = c == '\n';
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

std::string doc_man_page(const std::vector<DocCommand>& commands, std::string_view version) {
  std::string out;
  out += ".\\\" Generated from the command and option tables of tqxadmin; do not edit.\n";
  out += ".TH TQXADMIN 8 \"\" \"tqxadmin " + std::string(version) + "\" \"System Administration\"\n";
  out += ".SH NAME\ntqxadmin \\- administration client of the TELQOR fax server\n";
  out += ".SH SYNOPSIS\n.B tqxadmin\n[\\fIglobal options\\fR] \\fIcommand\\fR [\\fIoptions\\fR] [\\fIoperands\\fR]\n";
  out += kDescription;
  out += ".SH GLOBAL OPTIONS\n";
  for (const DocGlobal& g : doc_globals()) {
    out += ".TP\n\\fB" + option_name(g.letter) + "\\fR";
    if (g.arg) out += " \\fI" + doc_roff(g.value) + "\\fR";
    out += "\n" + doc_roff(g.description) + "\n";
  }
  out += ".SH COMMANDS\n";
  for (const DocCommand& cmd : commands) command_section(out, cmd);
  out += kListings;
  out += ".SH SETTINGS\nThe session's settings come, each later source winning, from built\\-in\n"
         "defaults, the \"LOGIN\" entries of the system's and the caller's INI files,\n"
         "the environment and the options \\fB\\-H\\fR, \\fB\\-U\\fR and \\fB\\-Z\\fR:\n";
  for (const CmSetting* row = cm_context_settings; row->optkey != nullptr; ++row) {
    out += ".TP\n\\fB\\-Z " + doc_roff(row->optkey) + "=\\fR\\fIvalue\\fR\n";
    std::string where;
    if (*row->inikey != '\0') where = "INI key \\fB" + doc_roff(row->inikey) + "\\fR";
    if (row->envvar != nullptr) {
      where += (where.empty() ? "" : ", ") + std::string("environment \\fB") + row->envvar + "\\fR";
    }
    out += (where.empty() ? "Command line only" : where) + ".\n";
  }
  out += kTail;
  return out;
}

// Shell families, plain names, quoting and the choice between the shell and
// a direct start of the tool.
#include "shell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlix {
namespace {

// Follows a header name from the shell's path to the process that gets started. shell_family picks
// the rules, the name checks decide whether that shell may see the name, and program_request then
// builds either a shell call with one command string or a direct start of the tool. The field
// search tells the two apart: it is false when the shell is started by its path and true when the
// tool is started by its name. The temporary name in these requests is the header name with "__"
// added.
const ShellHost kPosixHost{false, "-c", false};
const ShellHost kWindowsHost{true, "/c", false};
// The last flag marks the 95 family. It changes the request for command.com, which gets unquoted
// words here and is treated as an unknown shell on kWindowsHost.
const ShellHost kLegacyWindowsHost{true, "/c", true};

// The family hangs on the whole last path part, without regard to case and with one final ".exe"
// dropped. An ending in "sh" is not enough: rsh is posix, while rbash, tcsh and fish are not.
// "/bin/sh/" has an empty last part, and "bash.exe.old" does not end in ".exe", so both are other.
TEST(ShellFamily, ComesFromTheFileNameInAnyCase) {
  struct Case {
    const char* path;
    ShellFamily family;
  };
  const Case cases[] = {
      {"/bin/sh", ShellFamily::posix},
      {"sh", ShellFamily::posix},
      {"/usr/bin/bash", ShellFamily::posix},
      {"C:\\tools\\SH.EXE", ShellFamily::posix},
      {"/opt/x/ksh93", ShellFamily::posix},
      {"D:/msys/usr/bin/dash.exe", ShellFamily::posix},
      {"yash", ShellFamily::posix},
      {"/bin/rsh", ShellFamily::posix},
      {"/usr/bin/tcsh", ShellFamily::other},
      {"/bin/csh", ShellFamily::other},
      {"/usr/bin/rc", ShellFamily::other},
      {"/usr/bin/fish", ShellFamily::other},
      {"/bin/busybox", ShellFamily::other},
      {"/bin/rbash", ShellFamily::other},
      {"/bin/sh/", ShellFamily::other},
      {"", ShellFamily::other},
      {"/bin/bash.exe.old", ShellFamily::other},
      {"/bin/shx", ShellFamily::other},
  };
  for (const Case& c : cases) EXPECT_EQ(shell_family(c.path), c.family) << c.path;
}

// Names that pass can go unquoted to a shell whose quoting rules are unknown. A dash is refused
// only in front, where it would read as an option; '~', '=', ':', '\\' and bytes beyond ASCII are
// refused wherever they stand in these names, and so is the empty name.
TEST(PlainName, AllowsOnlyBytesNoShellReads) {
  for (const char* name : {"a.h", "A-b_c+d.h__", "sub/dir/x.h", "9", "x-"})
    EXPECT_TRUE(is_plain_name(name)) << name;
  for (const char* name : {"", "-x.h", "~x.h", "a b.h", "a\nb", "x!#.h", "a'b", "a\"b", "$x", "a`b",
                           "a;b", "a*b", "a\\b", "a%b", "\xc3\xa9.h", "a=b", "a:b", "a~b"})
    EXPECT_FALSE(is_plain_name(name)) << name;
}

TEST(PosixQuoting, SingleQuotesEveryByte) {
  EXPECT_EQ(quote_for_posix_shell(""), "''");
  EXPECT_EQ(quote_for_posix_shell("a b"), "'a b'");
  // A single quote cannot stand inside single quotes, so the text is closed, an escaped quote
  // added and the text opened again: 'it' then \' then 's'.
  EXPECT_EQ(quote_for_posix_shell("it's"), "'it'\\''s'");
  EXPECT_EQ(quote_for_posix_shell("$(x)`y`\n!"), "'$(x)`y`\n!'");
}

TEST(CommandLine, QuotesEmptyAndBlankArgumentsAndEscapesQuotes) {
  EXPECT_EQ(join_command_line({"sh", "-c", "vorlixsync 'a' 'b'"}), "sh -c \"vorlixsync 'a' 'b'\"");
  // Only empty arguments and those with a blank or tab get surrounding quotes; q"t has neither, so
  // just its quote is escaped.
  EXPECT_EQ(join_command_line({"p", "", "a\tb", "q\"t"}), "p \"\" \"a\tb\" q\\\"t");
}

TEST(ProgramRequest, PosixShellGetsQuotedNames) {
  platform::ProcessRequest r =
      program_request(kPosixHost, "/bin/dash", "vorlixsync", "a b.h", "a b.h__");
  EXPECT_EQ(r.program, "/bin/dash");
  EXPECT_FALSE(r.search);
  // The shell reads the whole command as one argument after -c, so the names have to be quoted
  // inside it.
  EXPECT_EQ(r.arguments,
            (std::vector<std::string>{"/bin/dash", "-c", "vorlixsync 'a b.h' 'a b.h__'"}));
}

// Quoting is no help to yash with bytes beyond ASCII, so such names skip the shell, whether they
// are valid UTF-8 like the first or not like the second. A blank still goes through the shell in
// quotes.
TEST(ProgramRequest, YashGetsAsciiNamesOnly) {
  platform::ProcessRequest quoted =
      program_request(kPosixHost, "/bin/yash", "vorlixsync", "a b.h", "a b.h__");
  EXPECT_EQ(quoted.arguments,
            (std::vector<std::string>{"/bin/yash", "-c", "vorlixsync 'a b.h' 'a b.h__'"}));
  for (const char* header : {"\xc3\xbc.h", "x\xff.h"}) {
    std::string temporary = std::string(header) + "__";
    platform::ProcessRequest r =
        program_request(kPosixHost, "/usr/bin/YASH", "vorlixsync", header, temporary);
    EXPECT_TRUE(r.search) << header;
    EXPECT_EQ(r.arguments, (std::vector<std::string>{"vorlixsync", header, temporary}));
  }
  // Other POSIX shells pass every byte.
  EXPECT_FALSE(program_request(kPosixHost, "/bin/dash", "vorlixsync", "\xff.h", "\xff.h__").search);
}

TEST(ProgramRequest, OtherShellGetsPlainNamesUnquoted) {
  platform::ProcessRequest r =
      program_request(kPosixHost, "/usr/bin/tcsh", "vorlixsync", "x.h", "x.h__");
  EXPECT_EQ(r.program, "/usr/bin/tcsh");
  EXPECT_FALSE(r.search);
  EXPECT_EQ(r.arguments, (std::vector<std::string>{"/usr/bin/tcsh", "-c", "vorlixsync x.h x.h__"}));
}

// Since the quoting rules of this shell are unknown, the names are not quoted for it; the tool is
// started directly and gets them as separate arguments.
TEST(ProgramRequest, OtherShellNeverSeesANameThatIsNotPlain) {
  for (const char* header : {"a b.h", "x!#.h", "-x.h", "~x.h", "a'b.h", "a\nb.h"}) {
    std::string temporary = std::string(header) + "__";
    platform::ProcessRequest r =
        program_request(kPosixHost, "/usr/bin/rc", "vorlixsync", header, temporary);
    EXPECT_EQ(r.program, "vorlixsync") << header;
    EXPECT_TRUE(r.search) << header;
    EXPECT_EQ(r.arguments, (std::vector<std::string>{"vorlixsync", header, temporary}));
  }
}

TEST(ShellFamily, KnowsTheWindowsShellsByTheirFileNames) {
  EXPECT_EQ(shell_family("C:\\WINDOWS\\system32\\cmd.exe"), ShellFamily::cmd);
  EXPECT_EQ(shell_family("c:/windows/system32/CMD.EXE"), ShellFamily::cmd);
  EXPECT_EQ(shell_family("cmd"), ShellFamily::cmd);
  EXPECT_EQ(shell_family("C:\\WINDOWS\\COMMAND.COM"), ShellFamily::command_com);
  EXPECT_EQ(shell_family("C:\\tools\\cmd2.exe"), ShellFamily::other);
  // ".exe" is dropped first, which leaves "command.com"; plain "command" lacks the ".com" and is
  // not recognised.
  EXPECT_EQ(shell_family("C:\\command.com.exe"), ShellFamily::command_com);
  EXPECT_EQ(shell_family("C:\\command"), ShellFamily::other);
}

TEST(CommandLine, EndsAQuotedArgumentBeforeItsTrailingBackslashes) {
  EXPECT_EQ(join_command_line({"a b\\"}), "\"a b\"\\");
  EXPECT_EQ(join_command_line({"a b\\\\", "x\\"}), "\"a b\"\\\\ x\\");
  EXPECT_EQ(join_command_line({"a\\\"b c"}), "\"a\\\\\"b c\"");
}

// Within double quotes cmd.exe takes &, ^, |, < and > literally but still expands %, and a double
// quote would end the quoting. Line ends and tabs are refused as well.
TEST(CmdQuotes, RefuseWhatCmdExpandsOrEndsAQuoteWith) {
  for (const char* name : {"a b.h", "x&y^z(1)!'.h", "\xc3\xa9t\xc3\xa9.h", "a;b,c=d.h", "<|>.h"})
    EXPECT_TRUE(is_safe_in_cmd_quotes(name)) << name;
  for (const char* name : {"100%.h", "%PATH%.h", "a\"b.h", "a\nb.h", "a\rb.h", "a\tb.h"})
    EXPECT_FALSE(is_safe_in_cmd_quotes(name)) << name;
}

// The whole request per host and shell: the program started, whether it is
// searched for, and the command line a Windows program receives.
TEST(ProgramRequest, WindowsRulesPerShell) {
  struct Case {
    const char* what;
    const ShellHost* host;
    const char* shell;
    const char* header;
    const char* program;
    bool search;
    const char* command_line;
  };
  // For cmd.exe the quotes around the names are not escaped, because cmd strips the first and last
  // quote after /c and keeps the inner ones. A POSIX shell on Windows gets -c in place of the
  // host's /c. Slashes in the shell's path turn into backslashes on Windows hosts only.
  const Case cases[] = {
      {"cmd.exe: each name quoted inside the quoted command", &kWindowsHost,
       "C:\\WINDOWS\\system32\\cmd.exe", "a b&c^(d)!.h", "C:\\WINDOWS\\system32\\cmd.exe", false,
       "C:\\WINDOWS\\system32\\cmd.exe /c \"vorlixsync \"a b&c^(d)!.h\" \"a b&c^(d)!.h__\"\""},
      {"cmd.exe named with forward slashes gets backslashes", &kWindowsHost,
       "C:/windows/system32/CMD.EXE", "x.h", "C:\\windows\\system32\\CMD.EXE", false,
       "C:\\windows\\system32\\CMD.EXE /c \"vorlixsync \"x.h\" \"x.h__\"\""},
      {"a shell path with a blank is quoted", &kWindowsHost, "C:/Program Files/cmd.exe", "x.h",
       "C:\\Program Files\\cmd.exe", false,
       "\"C:\\Program Files\\cmd.exe\" /c \"vorlixsync \"x.h\" \"x.h__\"\""},
      {"cmd.exe never sees a %", &kWindowsHost, "C:\\WINDOWS\\system32\\cmd.exe", "100%PATH%.h",
       "vorlixsync", true, "vorlixsync 100%PATH%.h 100%PATH%.h__"},
      {"the direct start quotes for the tool's splitter", &kWindowsHost, "cmd.exe", "5% a.h",
       "vorlixsync", true, "vorlixsync \"5% a.h\" \"5% a.h__\""},
      {"cmd.exe never sees a double quote", &kWindowsHost, "cmd.exe", "a\"b.h", "vorlixsync", true,
       "vorlixsync a\\\"b.h a\\\"b.h__"},
      {"cmd.exe never sees a line end", &kWindowsHost, "cmd.exe", "a\nb.h", "vorlixsync", true,
       "vorlixsync a\nb.h a\nb.h__"},
      {"sh.exe: -c and single quotes", &kWindowsHost, "D:/msys/bin/sh.exe", "a b.h",
       "D:\\msys\\bin\\sh.exe", false, "D:\\msys\\bin\\sh.exe -c \"vorlixsync 'a b.h' 'a b.h__'\""},
      {"another shell: /c and plain names", &kWindowsHost, "C:\\bin\\tcsh.exe", "x.h",
       "C:\\bin\\tcsh.exe", false, "C:\\bin\\tcsh.exe /c \"vorlixsync x.h x.h__\""},
      {"another shell never sees a name that is not plain", &kWindowsHost, "C:\\bin\\tcsh.exe",
       "a b.h", "vorlixsync", true, "vorlixsync \"a b.h\" \"a b.h__\""},
      {"command.com outside the 95 family: another shell", &kWindowsHost,
       "C:\\WINDOWS\\system32\\command.com", "x.h", "C:\\WINDOWS\\system32\\command.com", false,
       "C:\\WINDOWS\\system32\\command.com /c \"vorlixsync x.h x.h__\""},
      {"command.com of the 95 family: the words unquoted", &kLegacyWindowsHost,
       "C:/WINDOWS/COMMAND.COM", "x.h", "C:\\WINDOWS\\COMMAND.COM", false,
       "C:\\WINDOWS\\COMMAND.COM /c vorlixsync x.h x.h__"},
      {"command.com of the 95 family never sees a name that is not plain", &kLegacyWindowsHost,
       "C:\\WINDOWS\\COMMAND.COM", "a b.h", "vorlixsync", true, "vorlixsync \"a b.h\" \"a b.h__\""},
      {"elsewhere cmd.exe is an unknown shell", &kPosixHost, "/usr/bin/cmd.exe", "x.h",
       "/usr/bin/cmd.exe", false, "/usr/bin/cmd.exe -c \"vorlixsync x.h x.h__\""},
      {"elsewhere an unknown cmd.exe never sees a blank", &kPosixHost, "/usr/bin/cmd.exe", "a b.h",
       "vorlixsync", true, "vorlixsync \"a b.h\" \"a b.h__\""},
      {"elsewhere a backslash in the shell's path stays", &kPosixHost, "/opt/a\\b/sh", "x.h",
       "/opt/a\\b/sh", false, "/opt/a\\b/sh -c \"vorlixsync 'x.h' 'x.h__'\""},
  };
  for (const Case& c : cases) {
    std::string temporary = std::string(c.header) + "__";
    platform::ProcessRequest r =
        program_request(*c.host, c.shell, "vorlixsync", c.header, temporary);
    EXPECT_EQ(r.program, c.program) << c.what;
    EXPECT_EQ(r.search, c.search) << c.what;
    EXPECT_EQ(r.command_line, c.command_line) << c.what;
    // In a direct start the names must arrive unchanged as arguments of their own, whatever
    // quoting the command line needed.
    if (c.search) {
      EXPECT_EQ(r.arguments, (std::vector<std::string>{"vorlixsync", c.header, temporary}))
          << c.what;
    }
  }
}

// Shells report 126 for a program they cannot execute, 127 for one not found and 128 plus the
// signal number for a killed one, so 137 is signal 9. 9009 is the status of cmd.exe for an unknown
// command. 128 itself names no signal and does not count.
TEST(NotRun, ShellStatusesForAProgramNotFoundNotExecutableOrKilled) {
  for (int status : {126, 127, 129, 137, 255, 9009}) EXPECT_TRUE(reports_not_run(status)) << status;
  for (int status : {0, 1, 2, 125, 128}) EXPECT_FALSE(reports_not_run(status)) << status;
}

}  // namespace
}  // namespace vorlix

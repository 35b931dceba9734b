# vorlix.mk - headers written by vorlix, for GNU make (4.2 or newer)
#
# List the modules, then include this file:
#
#   VORLIX_SOURCES := ring.c stats.cpp report.cpp
#   include vorlix.mk
#
# Settings (all optional):
#   VORLIXSTEP      the header step, vorlixstep (default: beside VORLIX when
#                   that names a directory, else bin/vorlixstep of the prefix
#                   this file is installed under, else found on PATH)
#   VORLIX          a generator to run as a program of its own for each header
#                   (default: none; vorlixstep has the generator built in)
#   VORLIXSYNC_DIR  with VORLIX: the directory of vorlixsync, put first on PATH
#                   while VORLIX runs (default: the directory of VORLIX)
#   VORLIXFLAGS     -L for line directives (see below), or empty
#   VORLIX_OUTDIR   the directory the headers go to (default: .); add
#                   -I$(VORLIX_OUTDIR) to CPPFLAGS when it is another one
#   VORLIX_UMBRELLA a header name (all.h): one more header there that includes
#                   every header of VORLIX_SOURCES
#   VORLIX_CHECK    1: check every header before anything else is built (the
#                   goal vorlix-check checks them on demand; see below)
#   VORLIX_CHECK_AS the languages the headers of C sources are checked in
#                   (default: C; C CXX checks them as C++ too)
# Defined here:
#   VORLIX_HEADERS    the headers
#   VORLIX_GENERATED  what the steps made and still is theirs, and this file's
#                     own index and check objects
# Goals: vorlix-headers (every header), vorlix-check (the checks),
# vorlix-clean (removes what the steps made and this file's own files; clean
# runs it too).
#
# vorlixstep answers, while make reads this file, what each source's header
# and guard symbol are and which names it refuses (one process for all
# sources). The headers of up to 16 sources are written by one run of
# vorlixstep in VORLIX_OUTDIR, which reads each source under its bare file
# name, so that the guard symbol comes from the file name; it prints nothing
# more than "x.h updated." unless a step fails or a line of a source is lost
# to the leading comment. A stamp file records that the sources were
# handled; a header keeps its time when its text did not change. make runs
# these steps first, as the update of an included makefile, and where a
# header changed reads its makefiles again: the objects are then judged by
# the headers as they are now, so an unchanged header rebuilds nothing and
# `make -q` tells the truth.
#
# vorlixstep records what it makes in VORLIX_OUTDIR and is the only one that
# removes it: what a source no longer listed left there goes before the steps
# run (so that an includer of its header fails as in a clean build), and a
# file of the user's is never removed, not even one under a name the step
# once used.
#
# Every name a recipe hands to the shell is quoted; the names make itself
# cannot take in a rule (a blank, ":", ";", "|", "%" and the wildcards "*",
# "?" and "[") are refused in a source's file name and in VORLIX_OUTDIR, and
# a check whose source path holds '"' or "\" (which its #line directives
# cannot name) is refused too.
#
# -L (line directives) makes every line added to a source move the #line lines
# after it, so the header changes and its includers recompile.

# The rules below must not become the default goal of the including makefile.
vorlix_default_goal := $(.DEFAULT_GOAL)

vorlix_empty :=
vorlix_space := $(vorlix_empty) $(vorlix_empty)
vorlix_tab := $(vorlix_empty)	$(vorlix_empty)
vorlix_comma := ,
# $(1) as one word for /bin/sh: in single quotes, each ' as '\''. A recipe
# shows a word of only the characters below as it is.
vorlix_quote = '$(subst ','\'',$(1))'
vorlix_plain := a b c d e f g h i j k l m n o p q r s t u v w x y z A B C D E F G H I J K L M \
  N O P Q R S T U V W X Y Z 0 1 2 3 4 5 6 7 8 9 _ . / - + , @ % :
# What is left of $(1) without those characters: one subst per character,
# nested in one expression written out here once (a recursion over the
# characters copied their list at every level: 0.3 ms a word, in every
# recipe of every header).
vorlix_unplain_text := $$(1)
$(foreach character,$(subst $(vorlix_comma),$$$$(vorlix_comma),$(vorlix_plain)),$(eval vorlix_unplain_text := $$$$(subst $(character),,$$(vorlix_unplain_text))))
$(eval vorlix_unplain = $(vorlix_unplain_text))
vorlix_sh = $(if $(1),$(if $(call vorlix_unplain,$(1)),$(vorlix_quote),$(1)),'')
# Path $(1) as a prerequisite: make reads a blank, ":", ";" and "|" there
# unless a backslash stands before them. (A rule line reaches such a name
# only through a variable, expanded after make has looked for "#" and "$".)
vorlix_prerequisite = $(subst |,\|,$(subst ;,\;,$(subst :,\:,$(subst $(vorlix_space),\ ,$(1)))))
# Whether the strings $(1) and $(2) differ ("" when they are equal).
vorlix_differ = $(subst $(1),,$(2))$(subst $(2),,$(1))
# The characters make cannot take in the name of a file it makes or reads.
vorlix_unnamable := : ; | % * ? [
vorlix_unnamable_in = $(strip $(foreach character,$(vorlix_unnamable),$(findstring $(character),$(1))))
vorlix_unnamable_text := make cannot take a file name holding a blank, ":", ";", "|", "%", "*", "?" or "["

# The directory of path $(1), also where that holds a blank.
vorlix_blank := ^vorlix-blank^
vorlix_directory_of = $(subst $(vorlix_blank), ,$(patsubst %/,%,$(dir $(subst $(vorlix_space),$(vorlix_blank),$(1)))))

# Installed as <prefix>/share/vorlix/vorlix.mk, this file uses the programs
# of its own prefix. make names it by the last word of MAKEFILE_LIST, which
# is not this file where its path holds a blank.
vorlix_mk := $(realpath $(lastword $(MAKEFILE_LIST)))
vorlix_prefix_bin := $(if $(filter %/share/vorlix/,$(dir $(vorlix_mk))),$(abspath $(dir $(vorlix_mk))../../bin))
VORLIX ?=
VORLIXFLAGS ?=
VORLIX_OUTDIR ?= .
VORLIX_UMBRELLA ?=
VORLIXSYNC_DIR ?= $(if $(findstring /,$(VORLIX)),$(call vorlix_directory_of,$(VORLIX)))
ifeq ($(origin VORLIXSTEP),undefined)
ifneq ($(findstring /,$(VORLIX)),)
VORLIXSTEP := $(call vorlix_directory_of,$(VORLIX))/vorlixstep
else ifneq ($(vorlix_prefix_bin),)
VORLIXSTEP := $(vorlix_prefix_bin)/vorlixstep
else ifeq ($(vorlix_mk),)
$(error vorlix.mk: make names the included file "$(lastword $(MAKEFILE_LIST))", which is not there (its path holds a blank?); set VORLIXSTEP to the step program)
else
VORLIXSTEP := vorlixstep
endif
endif

vorlix_outdir := $(patsubst %/,%,$(VORLIX_OUTDIR))
ifneq ($(words $(vorlix_outdir)) $(call vorlix_unnamable_in,$(vorlix_outdir)),1 )
$(error vorlix.mk: VORLIX_OUTDIR "$(VORLIX_OUTDIR)": $(vorlix_unnamable_text))
endif

ifneq ($(filter-out -L -l,$(VORLIXFLAGS)),)
$(error vorlix.mk: VORLIXFLAGS takes -L only, not $(filter-out -L -l,$(VORLIXFLAGS)))
endif

# The step's answer for each source: "ok<tab>HEADER<tab>GUARD" or
# "refused<tab>REASON" per line. With the tabs as ":" each "ok" answer is one
# word. The step's refusal comes first; then make's own, for the names make
# cannot take (after which no name holds a ":").
vorlix_step_program := $(call vorlix_sh,$(VORLIXSTEP))
ifneq ($(VORLIX_SOURCES),)
vorlix_answers := $(subst $(vorlix_tab),:,$(shell $(vorlix_step_program) --names -- $(foreach source,$(VORLIX_SOURCES),$(call vorlix_quote,$(source)))))
ifneq ($(.SHELLSTATUS),0)
$(error vorlix.mk: $(VORLIXSTEP) --names failed (status $(.SHELLSTATUS)): $(vorlix_answers))
endif
endif

# The first refusal: its place (each answer before it is one word), the
# source there and the reason, the words up to the next answer.
vorlix_reason = $(if $(filter-out ok:% refused:%,$(firstword $(1))),$(firstword $(1)) $(call vorlix_reason,$(wordlist 2,$(words $(1)),$(1))))
ifneq ($(filter refused:%,$(vorlix_answers)),)
vorlix_counted :=
vorlix_found :=
$(foreach answer,$(vorlix_answers),$(if $(vorlix_found),,$(eval vorlix_counted += x)$(if $(filter refused:%,$(answer)),$(eval vorlix_found := yes))))
vorlix_at := $(words $(vorlix_counted))
$(error vorlix.mk: $(word $(vorlix_at),$(VORLIX_SOURCES)): $(strip $(patsubst refused:%,%,$(word $(vorlix_at),$(vorlix_answers))) $(call vorlix_reason,$(wordlist $(words x $(vorlix_counted)),$(words $(vorlix_answers)),$(vorlix_answers)))))
endif
ifneq ($(words $(vorlix_answers)),$(words $(VORLIX_SOURCES)))
$(error vorlix.mk: $(VORLIXSTEP) --names gave $(words $(vorlix_answers)) answers for $(words $(VORLIX_SOURCES)) sources: $(vorlix_answers))
endif
vorlix_unnamable_sources := $(strip $(foreach source,$(VORLIX_SOURCES),$(if $(call vorlix_unnamable_in,$(notdir $(source))),$(source))))
ifneq ($(vorlix_unnamable_sources),)
$(error vorlix.mk: $(firstword $(vorlix_unnamable_sources)): $(vorlix_unnamable_text))
endif

# Source N of the list, its header name and its guard symbol, each as a
# variable of its own: vorlix_source.N, vorlix_header.N, vorlix_guard.N. (The
# names reach them through a variable of the loop, never through the text
# eval reads.)
vorlix_counted :=
vorlix_indices := $(foreach answer,$(vorlix_answers),$(eval vorlix_counted += x)$(words $(vorlix_counted)))
vorlix_counted :=
$(foreach answer,$(vorlix_answers),$(eval vorlix_counted += x)$(eval vorlix_header.$(words $(vorlix_counted)) := $$(word 2,$$(subst :, ,$$(answer))))$(eval vorlix_guard.$(words $(vorlix_counted)) := $$(word 3,$$(subst :, ,$$(answer)))))
vorlix_counted :=
$(foreach source,$(VORLIX_SOURCES),$(eval vorlix_counted += x)$(eval vorlix_source.$(words $(vorlix_counted)) := $$(source)))
vorlix_header_names := $(foreach index,$(vorlix_indices),$(vorlix_header.$(index)))
VORLIX_HEADERS := $(addprefix $(vorlix_outdir)/,$(vorlix_header_names))
ifneq ($(words $(sort $(VORLIX_HEADERS))),$(words $(VORLIX_HEADERS)))
$(error vorlix.mk: two of the sources give one header name: $(VORLIX_SOURCES))
endif

# The sources in a message: all of up to four, else three and how many more.
vorlix_name_sources = $(if $(word 5,$(1)),$(subst $(vorlix_space),$(vorlix_comma) ,$(wordlist 1,3,$(1))) and $(words $(wordlist 4,$(words $(1)),$(1))) more,$(subst $(vorlix_space),$(vorlix_comma) ,$(wordlist 1,$(words $(wordlist 2,$(words $(1)),$(1))),$(1))) and $(lastword $(1)))

# One warning per guard symbol that two or more sources share, once per make
# run (not again when make reads its makefiles a second time).
ifeq ($(MAKE_RESTARTS),)
$(foreach index,$(vorlix_indices),$(eval vorlix_guard_sources.$(vorlix_guard.$(index)) += $$(vorlix_source.$(index))))
$(foreach guard,$(sort $(foreach index,$(vorlix_indices),$(vorlix_guard.$(index)))),$(if $(word 2,$(vorlix_guard_sources.$(guard))),$(warning vorlix.mk: $(call vorlix_name_sources,$(vorlix_guard_sources.$(guard))) share the guard symbol $(guard): a file that includes two of these headers sees only the first. Rename them so that the names differ in a letter.)))
endif

# The umbrella header: a header name like the others', in the same directory.
ifneq ($(VORLIX_UMBRELLA),)
ifneq ($(words $(VORLIX_UMBRELLA)) $(findstring /,$(VORLIX_UMBRELLA))$(call vorlix_unnamable_in,$(VORLIX_UMBRELLA)),1 )
$(error vorlix.mk: VORLIX_UMBRELLA "$(VORLIX_UMBRELLA)": a header name without "/" is needed; $(vorlix_unnamable_text))
endif
ifneq ($(filter $(VORLIX_UMBRELLA),$(vorlix_header_names)),)
$(error vorlix.mk: VORLIX_UMBRELLA $(VORLIX_UMBRELLA) is the header of $(foreach index,$(vorlix_indices),$(if $(filter $(VORLIX_UMBRELLA),$(vorlix_header.$(index))),$(vorlix_source.$(index)))))
endif
endif
vorlix_umbrella := $(if $(VORLIX_UMBRELLA),$(vorlix_outdir)/$(VORLIX_UMBRELLA))
VORLIX_HEADERS += $(vorlix_umbrella)

# The step's command up to the header's own options: in process unless
# VORLIX names a generator to run. The programs are prerequisites where they
# are files of their own, so that a new vorlix writes the headers again.
vorlix_generator_options = $(if $(VORLIX), --vorlix $(call vorlix_sh,$(VORLIX))$(if $(VORLIXSYNC_DIR), --sync-dir $(call vorlix_sh,$(VORLIXSYNC_DIR))))
vorlix_step := $(vorlix_step_program) --dir $(call vorlix_sh,$(vorlix_outdir))$(vorlix_generator_options)$(if $(filter -L -l,$(VORLIXFLAGS)), --line-directives)
vorlix_programs := $(foreach program,VORLIX VORLIXSTEP,$(if $(findstring /,$($(program))),$(call vorlix_prerequisite,$($(program)))))
vorlix_index := $(vorlix_outdir)/vorlix_headers.mk

# Source $(1) is read through --source unless it is the file of its name in
# VORLIX_OUTDIR (where a generator of its own would make a link to it).
vorlix_elsewhere = $(call vorlix_differ,$(abspath $(vorlix_outdir)),$(abspath $(dir $(1))))

# The header steps run in lists of up to 16 sources, one vorlixstep for
# each list: make spends more time on starting a job and on looking at the
# targets that wait for it than the step takes, so 1,000 steps of their own
# cost it seconds. The list of sources N = $(1) (indices joined by "+") has
# one stamp, named after its last header; a missing header of the list makes
# the list run again, and an edit of one source runs the steps of its list
# (an unchanged header keeps its time). The list goes to the step on its
# standard input, a line per header, the words between tabs; the names reach
# the rule through variables.
vorlix_list_size := 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
vorlix_in_lists = $(if $(1),$(subst $(vorlix_space),+,$(wordlist 1,$(words $(vorlix_list_size)),$(1))) $(call vorlix_in_lists,$(wordlist $(words x $(vorlix_list_size)),$(words $(1)),$(1))))
vorlix_lists := $(call vorlix_in_lists,$(vorlix_indices))
vorlix_list_indices = $(subst +, ,$(1))
vorlix_list_headers = $(foreach index,$(call vorlix_list_indices,$(1)),$(vorlix_outdir)/$(vorlix_header.$(index)))
vorlix_list_stamp = $(vorlix_outdir)/$(vorlix_header.$(lastword $(call vorlix_list_indices,$(1)))).stamp
vorlix_list_line = $(call vorlix_quote,--header$(vorlix_tab)$(vorlix_header.$(1))$(if $(call vorlix_elsewhere,$(vorlix_source.$(1))),$(vorlix_tab)--source$(vorlix_tab)$(vorlix_source.$(1)))$(vorlix_tab)--$(vorlix_tab)$(notdir $(vorlix_source.$(1))))
vorlix_stamps := $(foreach list,$(vorlix_lists),$(call vorlix_list_stamp,$(list)))

# What the steps made that no listed source owns any more goes now, before
# any step runs: vorlixstep removes it while it still is what it made. (A
# list's stamp is named after one of its headers: where the lists change,
# an old one stays, unused, until vorlix-clean.)
vorlix_check_dir := $(vorlix_outdir)/vorlix_check
vorlix_own = $(foreach header,$(1),$(vorlix_outdir)/$(header) $(vorlix_outdir)/$(header).stamp $(vorlix_check_dir)/$(header)/$(header) $(vorlix_check_dir)/$(header)/$(header).stamp)
vorlix_expected := $(call vorlix_own,$(vorlix_header_names) $(VORLIX_UMBRELLA)) $(if $(VORLIX),$(foreach source,$(VORLIX_SOURCES),$(if $(call vorlix_elsewhere,$(source)),$(vorlix_outdir)/$(notdir $(source)))))
vorlix_listed := $(if $(wildcard $(vorlix_outdir)/.),$(shell $(vorlix_step_program) --list -- $(call vorlix_sh,$(vorlix_outdir))))
# (Whether a listed name is not expected is told by the number of names the
# two lists have together, which needs no comparison of every pair.)
vorlix_expected_count := $(words $(sort $(vorlix_expected)))
ifneq ($(words $(sort $(vorlix_expected) $(vorlix_listed))),$(vorlix_expected_count))
vorlix_cleaned := $(shell $(vorlix_step_program) --clean $(foreach header,$(vorlix_header_names) $(VORLIX_UMBRELLA),--keep $(call vorlix_quote,$(header))) -- $(call vorlix_quote,$(vorlix_outdir)))
vorlix_listed := $(filter $(vorlix_expected),$(vorlix_listed))
endif

VORLIX_GENERATED := $(vorlix_listed) $(wildcard $(vorlix_index) $(vorlix_check_dir)/*/*-C.o $(vorlix_check_dir)/*/*-CXX.o $(vorlix_check_dir)/*/*.o.d)

# The step of list $(1). Its headers' rule, an empty recipe after the
# list's stamp, makes make read their times again once the step ran.
define vorlix_rule
$$(call vorlix_list_headers,$(1)): $$(call vorlix_list_stamp,$(1)) ;
$$(call vorlix_list_stamp,$(1)): $$(foreach index,$$(call vorlix_list_indices,$(1)),$$(call vorlix_prerequisite,$$(vorlix_source.$$(index)))) $$(vorlix_programs) $$(if $$(call vorlix_differ,$$(words $$(wildcard $$(call vorlix_list_headers,$(1)))),$$(words $$(call vorlix_list_indices,$(1)))),vorlix_missing_header) | $$(vorlix_outdir)
	printf '%s\n' $$(foreach index,$$(call vorlix_list_indices,$(1)),$$(call vorlix_list_line,$$(index))) | $$(vorlix_step) --stamp $$(call vorlix_sh,$$@) --each -
endef
$(foreach list,$(vorlix_lists),$(eval $(call vorlix_rule,$(list))))

.PHONY: vorlix_missing_header vorlix_umbrella_changed
ifneq ($(vorlix_outdir),.)
$(vorlix_outdir):
	mkdir -p $(call vorlix_sh,$@)
endif

# The umbrella's step runs when the headers it includes are not the ones
# listed (read from it: the words in quotes).
ifneq ($(vorlix_umbrella),)
vorlix_umbrella_includes := $(foreach word,$(filter "%,$(if $(wildcard $(vorlix_umbrella)),$(file <$(vorlix_umbrella)))),$(firstword $(subst ", ,$(word))))
$(vorlix_umbrella).stamp: $(vorlix_programs) $(if $(call vorlix_differ,$(sort $(vorlix_umbrella_includes)),$(sort $(vorlix_header_names))),vorlix_umbrella_changed) | $(vorlix_outdir)
	$(vorlix_step_program) --umbrella --dir $(call vorlix_sh,$(vorlix_outdir)) --header $(call vorlix_sh,$(VORLIX_UMBRELLA)) --stamp $(call vorlix_sh,$@) -- $(foreach header,$(vorlix_header_names),$(call vorlix_sh,$(header)))
$(vorlix_umbrella): $(vorlix_umbrella).stamp ;
endif

# Written without a shell ($(file)), whatever the number of sources: the
# index whose update runs the steps. It follows the headers, not the
# stamps: after a step that left every header as it was (a body edit) the
# index stays, and make goes on without reading its makefiles again.
$(vorlix_index): $(VORLIX_HEADERS)
	$(file >$@,# written by vorlix.mk: the headers are up to date)

# Header check: every header compiles on its own (with CC or CXX, CPPFLAGS and
# CFLAGS or CXXFLAGS, in the language of its source: C for .c, C++ for the
# others) and its object linked with itself shows no definition. The check
# compiles a copy of the header that the step writes with line directives
# from the absolute source path, with the header's guard symbol, in a
# directory of the header's own under $(VORLIX_OUTDIR)/vorlix_check, so that
# messages name the source's lines; a line of the source lost to the leading
# comment fails that step. A check runs again when its copy or a header it
# includes changed. With VORLIX_CHECK the checks run with the header steps,
# before anything else.
VORLIX_CHECK ?=
VORLIX_CHECK_AS ?= C
vorlix_check_languages = $(if $(filter .c,$(suffix $(1))),$(VORLIX_CHECK_AS),CXX)
# A function body in a header is named where it starts, also where the
# compiler only sees the end of input (a brace on an exported head's line); a
# static function of a header is used by its includers, not by the check.
vorlix_check_compile = $(if $(filter C,$(1)),$(CC) $(CPPFLAGS) $(CFLAGS) $(TARGET_ARCH) -x c \
  -Wmissing-prototypes,$(CXX) $(CPPFLAGS) $(CXXFLAGS) $(TARGET_ARCH) -x c++ -Wmissing-declarations) \
  -Wno-unused-function -g1 -gdwarf-4
vorlix_check_link = $(if $(filter C,$(1)),$(CC) $(CFLAGS),$(CXX) $(CXXFLAGS)) $(TARGET_ARCH) -r -nostdlib

# The copy of the header of source N = $(1) in its directory. As with the
# headers, a copy keeps its time when its text did not change and a stamp
# records the step. The copy's rule (an empty recipe after its stamp) makes
# make read the copy's time again once the step ran, so that its check,
# which names the copy through its depfile, runs in the same make when the
# copy changed. The copy is always written in process: only there does the
# step give it the header's guard symbol.
vorlix_check_dir_of = $(vorlix_check_dir)/$(vorlix_header.$(1))
vorlix_check_copy_of = $(vorlix_check_dir)/$(vorlix_header.$(1))/$(vorlix_header.$(1))
define vorlix_check_rule
$$(call vorlix_check_dir_of,$(1)):
	mkdir -p $$(call vorlix_sh,$$@)
$$(call vorlix_check_copy_of,$(1)).stamp: $$(call vorlix_prerequisite,$$(vorlix_source.$(1))) $$(vorlix_programs) $$(if $$(wildcard $$(call vorlix_check_copy_of,$(1))),,vorlix_missing_header) | $$(call vorlix_check_dir_of,$(1))
	$$(vorlix_step_program) --dir $$(call vorlix_sh,$$(call vorlix_check_dir_of,$(1))) --line-directives --guard $$(vorlix_guard.$(1)) --check-copy --header $$(call vorlix_sh,$$(vorlix_header.$(1))) --stamp $$(call vorlix_sh,$$@) -- $$(call vorlix_sh,$$(abspath $$(vorlix_source.$(1))))
$$(call vorlix_check_copy_of,$(1)): $$(call vorlix_check_copy_of,$(1)).stamp ;
endef

# The compile and the link of the copy of source N = $(1) as language $(2).
define vorlix_check_language_rule
$$(call vorlix_check_dir_of,$(1))/check-$(2).o: | $$(call vorlix_check_copy_of,$(1)).stamp vorlix-headers
	$$(call vorlix_check_compile,$(2)) -MD -MP -MF $$(call vorlix_sh,$$@.d) -MT $$(call vorlix_sh,$$@) -c $$(call vorlix_sh,$$(call vorlix_check_copy_of,$(1))) -o $$(call vorlix_sh,$$@)
$$(call vorlix_check_dir_of,$(1))/linked-$(2).o: $$(call vorlix_check_dir_of,$(1))/check-$(2).o
	$$(call vorlix_check_link,$(2)) -o $$(call vorlix_sh,$$@) $$(call vorlix_sh,$$<) $$(call vorlix_sh,$$<)
endef

# The rules of the checks only where they may run. The copy's #line
# directives name the source by its absolute path, which a path holding '"'
# or "\" would end or change.
vorlix_languages_of = $(call vorlix_check_languages,$(vorlix_source.$(1)))
ifneq ($(VORLIX_CHECK)$(filter vorlix-check,$(MAKECMDGOALS)),)
$(foreach index,$(vorlix_indices),$(if $(findstring ",$(abspath $(vorlix_source.$(index))))$(findstring \,$(abspath $(vorlix_source.$(index)))),$(error vorlix.mk: the check of $(vorlix_source.$(index)) cannot name it in #line directives: its path $(abspath $(vorlix_source.$(index))) holds '"' or "\")))
$(foreach index,$(vorlix_indices),$(eval $(call vorlix_check_rule,$(index)))$(foreach language,$(call vorlix_languages_of,$(index)),$(eval $(call vorlix_check_language_rule,$(index),$(language)))))
endif
vorlix_checks := $(foreach index,$(vorlix_indices),$(foreach language,$(call vorlix_languages_of,$(index)),$(call vorlix_check_dir_of,$(index))/linked-$(language).o))
-include $(wildcard $(vorlix_check_dir)/*/*.o.d)

# vorlix-headers: every header (and the checks' one prerequisite for all).
.PHONY: vorlix-headers vorlix-check vorlix-clean
vorlix-headers: $(vorlix_stamps) $(vorlix_umbrella:=.stamp)
vorlix-check: $(vorlix_checks)
ifneq ($(VORLIX_CHECK),)
$(vorlix_index): $(vorlix_checks)
endif

# Everything the steps made goes (vorlixstep removes only what still is what
# it made), then this file's own index and check objects, and the check
# directories that are empty then.
vorlix-clean:
	$(if $(wildcard $(vorlix_outdir)/.),$(vorlix_step_program) --clean -- $(call vorlix_sh,$(vorlix_outdir)))
	rm -f $(foreach file,$(wildcard $(vorlix_index) $(vorlix_check_dir)/*/*-C.o $(vorlix_check_dir)/*/*-CXX.o $(vorlix_check_dir)/*/*.o.d),$(call vorlix_sh,$(file)))
	$(if $(wildcard $(vorlix_check_dir)/.),rmdir $(foreach directory,$(wildcard $(vorlix_check_dir)/*/.),$(call vorlix_sh,$(patsubst %/.,%,$(directory)))) $(call vorlix_sh,$(vorlix_check_dir)) 2>/dev/null || :)
clean: vorlix-clean

# Goals that only clean need no headers.
ifneq ($(filter-out clean distclean vorlix-clean,$(or $(MAKECMDGOALS),all)),)
include $(vorlix_index)
endif

.DEFAULT_GOAL := $(vorlix_default_goal)

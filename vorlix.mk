# vorlix.mk - headers written by vorlix, for GNU make
#
# List the modules, then include this file:
#
#   VORLIX_SOURCES := ring.c stats.cpp report.cpp
#   include vorlix.mk
#
# Settings (all optional):
#   VORLIX          the generator (default: bin/vorlix of the prefix this file
#                   is installed under, else vorlix, found on PATH)
#   VORLIXSYNC_DIR  the directory of vorlixsync, put first on PATH while vorlix
#                   runs (default: the directory of VORLIX when that names one)
#   VORLIXSTEP      the step helper that runs vorlix for one header (default:
#                   vorlixstep beside VORLIX when that names a directory, else
#                   found on PATH)
#   VORLIXFLAGS     -L for line directives (see below), or empty
#   VORLIX_OUTDIR   the directory the headers go to (default: .); add
#                   -I$(VORLIX_OUTDIR) to CPPFLAGS when it is another one
#   VORLIX_CHECK    1: check every header before anything else is built (the
#                   goal vorlix-check checks them on demand; see below)
#   VORLIX_CHECK_AS the languages the headers of C sources are checked in
#                   (default: C; C CXX checks them as C++ too)
# Defined here:
#   VORLIX_HEADERS    the headers
#   VORLIX_GENERATED  every file this made (headers, stamps, links, its two
#                     records), for clean
#
# Each header is written by one run of vorlixstep, which runs `vorlix -C` in
# VORLIX_OUTDIR with SHELL=/bin/sh, on the bare file name of its source (a
# link to it when the source lives elsewhere; a file of that name that is not
# such a link is an error, never replaced), so the guard symbol comes from the
# file name; it prints nothing more than "x.h updated." unless it fails. A
# stamp file records that the source was handled; the header keeps its time
# when its text did not change. make runs these steps first, as the update of
# an included makefile, and then reads its makefiles again: the objects are
# then judged by the headers as they are now, so an unchanged header rebuilds
# nothing and `make -q` tells the truth.
#
# VORLIX_OUTDIR/vorlix_made.mk records what the last complete run made; the
# headers, stamps and links in it that no listed source owns any more (a
# source renamed or dropped) are deleted before the steps run, so that an
# includer of such a header fails as it would in a clean build.
#
# -L (line directives) makes every line added to a source move the #line lines
# after it, so the header changes and its includers recompile.

# The rules below must not become the default goal of the including makefile.
vorlix_default_goal := $(.DEFAULT_GOAL)

# Installed as <prefix>/share/vorlix/vorlix.mk, this file uses the programs
# of its own prefix.
vorlix_mk_dir := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))
vorlix_prefix_bin := $(if $(filter %/share/vorlix,$(vorlix_mk_dir)),$(patsubst %/share/vorlix,%/bin,$(vorlix_mk_dir)))
VORLIX ?= $(or $(wildcard $(vorlix_prefix_bin)/vorlix),vorlix)
VORLIXFLAGS ?=
VORLIX_OUTDIR ?= .
VORLIXSYNC_DIR ?= $(if $(findstring /,$(VORLIX)),$(patsubst %/,%,$(dir $(VORLIX))))
VORLIXSTEP ?= $(if $(findstring /,$(VORLIX)),$(dir $(VORLIX))vorlixstep,vorlixstep)

vorlix_outdir := $(patsubst %/,%,$(VORLIX_OUTDIR))

ifneq ($(filter-out -L -l,$(VORLIXFLAGS)),)
$(error vorlix.mk: VORLIXFLAGS takes -L only, not $(filter-out -L -l,$(VORLIXFLAGS)))
endif

# The header name as vorlix derives it: the file name up to its first ".",
# then ".h". Names vorlix would not give a header of their own are refused:
# a leading "." or "-", no ".", a "=" or '"' (standard input), a ":" or "\"
# (a drive or directory to vorlix), or a source named like its header.
vorlix_header_of = $(firstword $(subst ., ,$(notdir $(1)))).h
vorlix_refused_name = $(or $(filter .% -%,$(1)),$(if $(findstring .,$(1)),,no-dot),$(findstring =,$(1)),$(findstring ",$(1)),$(findstring :,$(1)),$(findstring \,$(1)),$(filter $(call vorlix_header_of,$(1)),$(1)))
vorlix_refused := $(strip $(foreach source,$(VORLIX_SOURCES),$(if $(call vorlix_refused_name,$(notdir $(source))),$(source))))
ifneq ($(vorlix_refused),)
$(error vorlix.mk: $(vorlix_refused): a source's file name must hold a "." after its first character, no "=", '"', ":" or "\", must not begin with "-" and must not be named like its header)
endif

VORLIX_HEADERS := $(foreach source,$(VORLIX_SOURCES),$(vorlix_outdir)/$(call vorlix_header_of,$(source)))
ifneq ($(words $(sort $(VORLIX_HEADERS))),$(words $(VORLIX_HEADERS)))
$(error vorlix.mk: two of the sources give one header name: $(VORLIX_SOURCES))
endif

# The guard symbol as vorlix derives it from an ASCII file name: the name up
# to its last ".", upper-cased, every other byte than a letter "_", then "_H".
vorlix_upper = $(subst a,A,$(subst b,B,$(subst c,C,$(subst d,D,$(subst e,E,$(subst f,F,$(subst g,G,$(subst h,H,$(subst i,I,$(subst j,J,$(subst k,K,$(subst l,L,$(subst m,M,$(subst n,N,$(subst o,O,$(subst p,P,$(subst q,Q,$(subst r,R,$(subst s,S,$(subst t,T,$(subst u,U,$(subst v,V,$(subst w,W,$(subst x,X,$(subst y,Y,$(subst z,Z,$(1)))))))))))))))))))))))))))
vorlix_non_letters := 0 1 2 3 4 5 6 7 8 9 . - + ~ @ , ^ ! & ( ) [ ] { } ' ` ; _
vorlix_underscores = $(if $(2),$(call vorlix_underscores,$(subst $(firstword $(2)),_,$(1)),$(wordlist 2,$(words $(2)),$(2))),$(1))
vorlix_guard_of = $(call vorlix_underscores,$(call vorlix_upper,$(basename $(notdir $(1)))),$(vorlix_non_letters))_H

# The sources in a message: all of up to four, else three and how many more.
vorlix_name_sources = $(if $(word 5,$(1)),$(subst $() ,$(comma) ,$(wordlist 1,3,$(1))) and $(words $(wordlist 4,$(words $(1)),$(1))) more,$(subst $() ,$(comma) ,$(wordlist 1,$(words $(wordlist 2,$(words $(1)),$(1))),$(1))) and $(lastword $(1)))
comma := ,

# One warning per guard symbol that two or more sources share, once per make
# run (not again when make reads its makefiles a second time).
ifeq ($(MAKE_RESTARTS),)
$(foreach source,$(VORLIX_SOURCES),$(eval vorlix_guard_sources.$(call vorlix_guard_of,$(source)) += $(source)))
$(foreach guard,$(sort $(foreach source,$(VORLIX_SOURCES),$(call vorlix_guard_of,$(source)))),$(if $(word 2,$(vorlix_guard_sources.$(guard))),$(warning vorlix.mk: $(call vorlix_name_sources,$(vorlix_guard_sources.$(guard))) share the guard symbol $(guard): a file that includes two of these headers sees only the first. Rename them so that the names differ in a letter.)))
endif

# The programs as prerequisites where they are files of their own, so that a
# new vorlix writes the headers again.
vorlix_programs := $(foreach program,$(VORLIX) $(VORLIXSTEP),$(if $(findstring /,$(program)),$(program)))
vorlix_step := $(VORLIXSTEP) --dir $(vorlix_outdir) --vorlix $(VORLIX)$(if $(VORLIXSYNC_DIR), --sync-dir $(VORLIXSYNC_DIR))$(if $(filter -L -l,$(VORLIXFLAGS)), --line-directives)
vorlix_index := $(vorlix_outdir)/vorlix_headers.mk
vorlix_record := $(vorlix_outdir)/vorlix_made.mk

# Whether source $(1) lives outside VORLIX_OUTDIR, so that a link leads to it.
vorlix_elsewhere = $(if $(filter $(abspath $(vorlix_outdir)),$(abspath $(dir $(1)))),,yes)
vorlix_links := $(foreach source,$(VORLIX_SOURCES),$(if $(call vorlix_elsewhere,$(source)),$(vorlix_outdir)/$(notdir $(source))))
vorlix_made_now := $(strip $(foreach header,$(VORLIX_HEADERS),$(header) $(header).stamp) $(vorlix_links))

# What the last complete run made; whatever of it no listed source owns any
# more goes now, before any step runs.
vorlix_made :=
-include $(vorlix_record)
vorlix_stale := $(filter-out $(vorlix_made_now),$(vorlix_made))
ifneq ($(vorlix_stale),)
vorlix_removed := $(shell rm -f $(vorlix_stale))
endif

# A link is listed as made once a complete run has recorded it: a file of
# the user's under that name was refused, never made.
VORLIX_GENERATED := $(vorlix_index) $(vorlix_record) $(foreach header,$(VORLIX_HEADERS),$(header) $(header).stamp) $(filter $(vorlix_made),$(vorlix_links))

# Runs vorlix on source $(1) for header $(2); a missing header makes its step
# run again.
define vorlix_rule
$(2).stamp: $(1) $(vorlix_programs) $(if $(wildcard $(2)),,vorlix_missing_header) | $(vorlix_outdir)
	$(vorlix_step) --header $(notdir $(2)) --stamp $(2).stamp$(if $(call vorlix_elsewhere,$(1)), --link $(1)) $(notdir $(1))
endef
$(foreach source,$(VORLIX_SOURCES),$(eval $(call vorlix_rule,$(source),$(vorlix_outdir)/$(call vorlix_header_of,$(source)))))

.PHONY: vorlix_missing_header vorlix_record_outdated
ifneq ($(vorlix_outdir),.)
$(vorlix_outdir):
	mkdir -p $@
endif

# Written without a shell ($(file)), whatever the number of sources: the
# record of what was made, then the index whose update runs the steps.
$(vorlix_index): $(VORLIX_HEADERS:=.stamp) $(if $(filter-out $(vorlix_made),$(vorlix_made_now))$(vorlix_stale),vorlix_record_outdated)
	$(file >$(vorlix_record),vorlix_made := $(vorlix_made_now))
	$(file >$@,# written by vorlix.mk: the headers are up to date)

# Header check: every header compiles on its own (with CC or CXX, CPPFLAGS and
# CFLAGS or CXXFLAGS, in the language of its source: C for .c, C++ for the
# others) and its object linked with itself shows no definition. The check
# compiles a copy of the header that vorlix writes with -L on the absolute
# source path in a directory of the header's own under
# $(VORLIX_OUTDIR)/vorlix_check, so messages name the source's lines; where a
# directory of that path holds a ".", vorlix takes the guard symbol from it,
# so the copy is written in lines/ and gets the real header's two guard lines.
# A check runs again when its copy or a header it includes changed. With
# VORLIX_CHECK the checks run with the header steps, before anything else.
VORLIX_CHECK ?=
VORLIX_CHECK_AS ?= C
vorlix_check_dir := $(vorlix_outdir)/vorlix_check
vorlix_check_languages = $(if $(filter .c,$(suffix $(1))),$(VORLIX_CHECK_AS),CXX)
# A function body in a header is named where it starts, also where the
# compiler only sees the end of input (a brace on an exported head's line); a
# static function of a header is used by its includers, not by the check.
vorlix_check_compile = $(if $(filter C,$(1)),$(CC) $(CPPFLAGS) $(CFLAGS) $(TARGET_ARCH) -x c \
  -Wmissing-prototypes,$(CXX) $(CPPFLAGS) $(CXXFLAGS) $(TARGET_ARCH) -x c++ -Wmissing-declarations) \
  -Wno-unused-function -g1 -gdwarf-4
vorlix_check_link = $(if $(filter C,$(1)),$(CC) $(CFLAGS),$(CXX) $(CXXFLAGS)) $(TARGET_ARCH) -r -nostdlib
# The step that writes a copy in directory $(1): vorlix -C -L there, on the
# absolute source path.
vorlix_check_step = $(VORLIXSTEP) --dir $(1) --vorlix $(VORLIX)$(if $(VORLIXSYNC_DIR), --sync-dir $(VORLIXSYNC_DIR)) --line-directives

# Checks header $(2) of source $(1) in directory $(3); vorlix writes the copy
# in $(4) ($(3) or $(3)/lines). As with the headers, a copy keeps its time
# when its text did not change and a stamp records the step; the checks name
# the copies and headers they read only through their depfiles, so make judges
# them by the files as the steps left them (after it read its makefiles again).
define vorlix_check_rule
$(4):
	mkdir -p $$@
$(4)/$(notdir $(2)).stamp: $(1) $(vorlix_programs) $(if $(wildcard $(4)/$(notdir $(2))),,vorlix_missing_header) | $(4)
	$(call vorlix_check_step,$(4)) --header $(notdir $(2)) --stamp $$@ $(abspath $(1))
VORLIX_GENERATED += $(4)/$(notdir $(2)) $(4)/$(notdir $(2)).stamp
ifneq ($(3),$(4))
$(3)/$(notdir $(2)).stamp: $(4)/$(notdir $(2)).stamp | $(2).stamp
	{ head -n 2 $(2) && tail -n +3 $(4)/$(notdir $(2)); } > $(3)/$(notdir $(2)).new
	cmp -s $(3)/$(notdir $(2)).new $(3)/$(notdir $(2)) && rm $(3)/$(notdir $(2)).new || mv $(3)/$(notdir $(2)).new $(3)/$(notdir $(2))
	touch $$@
VORLIX_GENERATED += $(3)/$(notdir $(2)) $(3)/$(notdir $(2)).stamp
endif
$(foreach language,$(call vorlix_check_languages,$(1)),$(eval $(call vorlix_check_language_rule,$(3)/$(notdir $(2)),$(3),$(language))))
endef

# The compile and the link of copy $(1) in directory $(2) as language $(3).
define vorlix_check_language_rule
$(2)/check-$(3).o: | $(1).stamp $(VORLIX_HEADERS:=.stamp)
	$$(call vorlix_check_compile,$(3)) -MD -MP -MF $$@.d -MT $$@ -c $(1) -o $$@
$(2)/linked-$(3).o: $(2)/check-$(3).o
	$$(call vorlix_check_link,$(3)) -o $$@ $$< $$<
VORLIX_GENERATED += $(2)/check-$(3).o $(2)/check-$(3).o.d $(2)/linked-$(3).o
vorlix_checks += $(2)/linked-$(3).o
endef

vorlix_checks :=
$(foreach source,$(VORLIX_SOURCES),$(eval $(call vorlix_check_rule,$(source),$(vorlix_outdir)/$(call vorlix_header_of,$(source)),$(vorlix_check_dir)/$(call vorlix_header_of,$(source)),$(vorlix_check_dir)/$(call vorlix_header_of,$(source))$(if $(findstring .,$(dir $(abspath $(source)))),/lines))))
-include $(wildcard $(vorlix_check_dir)/*/*.o.d)

.PHONY: vorlix-check
vorlix-check: $(vorlix_checks)
ifneq ($(VORLIX_CHECK),)
$(vorlix_index): $(vorlix_checks)
endif

# Goals that only clean need no headers.
ifneq ($(filter-out clean distclean,$(or $(MAKECMDGOALS),all)),)
include $(vorlix_index)
endif

.DEFAULT_GOAL := $(vorlix_default_goal)

# vorlix.mk - headers written by vorlix, for GNU make
#
# List the modules, then include this file:
#
#   VORLIX_SOURCES := ring.c stats.cpp report.cpp
#   include vorlix.mk
#
# Settings (all optional):
#   VORLIX          the generator (default: vorlix, found on PATH)
#   VORLIXSYNC_DIR  the directory of vorlixsync, put first on PATH while vorlix
#                   runs (default: the directory of VORLIX when that names one)
#   VORLIXSTEP      the step helper that runs vorlix for one header (default:
#                   vorlixstep beside VORLIX when that names a directory, else
#                   found on PATH)
#   VORLIXFLAGS     -L for line directives (see below), or empty
#   VORLIX_OUTDIR   the directory the headers go to (default: .); add
#                   -I$(VORLIX_OUTDIR) to CPPFLAGS when it is another one
# Defined here:
#   VORLIX_HEADERS    the headers
#   VORLIX_GENERATED  every file this makes (headers, stamps, links), for clean
#
# Each header is written by one run of vorlixstep, which runs `vorlix -C` in
# VORLIX_OUTDIR with SHELL=/bin/sh, on the bare file name of its source (a
# link to it when the source lives elsewhere), so the guard symbol comes from
# the file name, and which prints nothing more than "x.h updated." unless it
# fails. A stamp file records that the source was
# handled; the header keeps its time when its text did not change. make runs
# these steps first, as the update of an included makefile, and then reads its
# makefiles again: the objects are then judged by the headers as they are now,
# so an unchanged header rebuilds nothing and `make -q` tells the truth.
#
# -L (line directives) makes every line added to a source move the #line lines
# after it, so the header changes and its includers recompile.

# The rules below must not become the default goal of the including makefile.
vorlix_default_goal := $(.DEFAULT_GOAL)

VORLIX ?= vorlix
VORLIXFLAGS ?=
VORLIX_OUTDIR ?= .
VORLIXSYNC_DIR ?= $(if $(findstring /,$(VORLIX)),$(patsubst %/,%,$(dir $(VORLIX))))
VORLIXSTEP ?= $(if $(findstring /,$(VORLIX)),$(dir $(VORLIX))vorlixstep,vorlixstep)

vorlix_outdir := $(patsubst %/,%,$(VORLIX_OUTDIR))
vorlix_header_of = $(firstword $(subst ., ,$(notdir $(1)))).h
VORLIX_HEADERS := $(foreach source,$(VORLIX_SOURCES),$(vorlix_outdir)/$(call vorlix_header_of,$(source)))

ifneq ($(filter-out -L -l,$(VORLIXFLAGS)),)
$(error vorlix.mk: VORLIXFLAGS takes -L only, not $(filter-out -L -l,$(VORLIXFLAGS)))
endif

ifneq ($(words $(sort $(VORLIX_HEADERS))),$(words $(VORLIX_HEADERS)))
$(error vorlix.mk: two of the sources give one header name: $(VORLIX_SOURCES))
endif

# The programs as prerequisites where they are files of their own, so that a
# new vorlix writes the headers again.
vorlix_programs := $(foreach program,$(VORLIX) $(VORLIXSTEP),$(if $(findstring /,$(program)),$(program)))
vorlix_step := $(VORLIXSTEP) --dir $(vorlix_outdir) --vorlix $(VORLIX)$(if $(VORLIXSYNC_DIR), --sync-dir $(VORLIXSYNC_DIR))$(if $(filter -L -l,$(VORLIXFLAGS)), --line-directives)
vorlix_index := $(vorlix_outdir)/vorlix_headers.mk

# Whether source $(1) lives outside VORLIX_OUTDIR, so that a link leads to it.
vorlix_elsewhere = $(if $(filter $(abspath $(vorlix_outdir)),$(abspath $(dir $(1)))),,yes)

# Runs vorlix on source $(1) for header $(2); a missing header makes its step
# run again.
define vorlix_rule
$(2).stamp: $(1) $(vorlix_programs) $(if $(wildcard $(2)),,vorlix_missing_header) | $(vorlix_outdir)
	$(vorlix_step) --header $(notdir $(2)) --stamp $(2).stamp$(if $(call vorlix_elsewhere,$(1)), --link $(1)) $(notdir $(1))
VORLIX_GENERATED += $(2) $(2).stamp $(if $(call vorlix_elsewhere,$(1)),$(vorlix_outdir)/$(notdir $(1)))
endef
VORLIX_GENERATED := $(vorlix_index)
$(foreach source,$(VORLIX_SOURCES),$(eval $(call vorlix_rule,$(source),$(vorlix_outdir)/$(call vorlix_header_of,$(source)))))

.PHONY: vorlix_missing_header
ifneq ($(vorlix_outdir),.)
$(vorlix_outdir):
	mkdir -p $@
endif

$(vorlix_index): $(VORLIX_HEADERS:=.stamp)
	@echo '# written by vorlix.mk: the headers are up to date' > $@

# Goals that only clean need no headers.
ifneq ($(filter-out clean distclean,$(or $(MAKECMDGOALS),all)),)
include $(vorlix_index)
endif

.DEFAULT_GOAL := $(vorlix_default_goal)

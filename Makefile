# Thin front door; CMake does the work.
.PHONY: run test build bench clean
MAKEFLAGS += --no-print-directory
# The logger keeps its contest files in the directory it runs in.
DIR ?= contests
# The programs report their own failures; make adds no line of its own.
run:
	@mkdir -p "$(DIR)" && cd "$(DIR)" && bash "$(CURDIR)/tools/run.sh" $(ARGS) || true
test:
	@bash tools/test.sh
build:
	@bash tools/setup.sh && cmake -S . -B build >/dev/null && cmake --build build -j $$(nproc)
bench: build
	@bash tools/bench.sh
clean:
	rm -rf build build-asan build-tsan

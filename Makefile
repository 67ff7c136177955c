# The two commands of the project: `make run` and `make test` (`make tsan` runs
# the thread tests under ThreadSanitizer as well).

JOBS ?= $(shell nproc)
# Share one compiler cache, outside the clone, between clones of the project.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: run test tsan deps build-run build-test build-tsan clean

deps:
	scripts/install-deps

build/run/build.ninja:
	cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build/test/build.ninja:
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Test

build/tsan/build.ninja:
	cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Tsan

build-run: deps build/run/build.ninja
	cmake --build build/run --target tarvex -j $(JOBS)

build-test: deps build/test/build.ninja
	cmake --build build/test -j $(JOBS)

# The test programs of the folders that register thread tests (label threads).
TSAN_TESTS := collect_threads transport_threads devices_queue_threads devices_record_threads midi_output_threads midi_recording_threads engine_threads gui_finder_threads audio_threads audioprocess_threads sync_threads zspinterfaces_queue_threads zspinterfaces_instruments_threads zspinterfaces_change_ring_threads audioprocess_processes_threads mixerrewire_threads project_cleanup_threads remote_dm2000_threads aoperator_threads

build-tsan: deps build/tsan/build.ninja
	cmake --build build/tsan --target $(TSAN_TESTS) -j $(JOBS)

run: build-run
	build/run/app/tarvex $(ARGS)

# An entry that fails runs once more, and the last line names every entry that needed it
# (scripts/run-tests).
test: build-test
	scripts/run-tests build/test -j $(JOBS) $(CTEST_ARGS)

# The thread tests under ThreadSanitizer; an extra check beside `make test`.
tsan: build-tsan
	ctest --test-dir build/tsan -L threads --output-on-failure --no-label-summary -j $(JOBS) $(CTEST_ARGS)

clean:
	rm -rf build

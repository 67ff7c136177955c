# The two commands of the project: `make run` and `make test`.

JOBS ?= $(shell nproc)
# Share one compiler cache, outside the clone, between clones of the project.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: run test deps build-run build-test clean

deps:
	scripts/install-deps

build/run/build.ninja:
	cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build/test/build.ninja:
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Test

build-run: deps build/run/build.ninja
	cmake --build build/run --target tarvex -j $(JOBS)

build-test: deps build/test/build.ninja
	cmake --build build/test -j $(JOBS)

run: build-run
	build/run/app/tarvex $(ARGS)

test: build-test
	ctest --test-dir build/test --output-on-failure -j $(JOBS) $(CTEST_ARGS)

clean:
	rm -rf build

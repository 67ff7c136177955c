# The fuzz targets, each as <name> <source>: the program <name>_fuzzer, built
# from fuzz/<source>, starts from the seeds in fuzz/corpus/<name>.
# fuzz/CMakeLists.txt builds them and cmake/Fuzz.cmake runs them.
set(TARVEX_FUZZ_TARGETS
  archive ArchiveFuzzer.cpp
  chunk_container ChunkContainerFuzzer.cpp
  registry_file RegistryFileFuzzer.cpp
  table_archive TableArchiveFuzzer.cpp
  xml XmlFuzzer.cpp
  wave_file WaveFileFuzzer.cpp
  aiff_file AiffFileFuzzer.cpp
  peak_file PeakFileFuzzer.cpp
  midi_file MidiFileFuzzer.cpp
)

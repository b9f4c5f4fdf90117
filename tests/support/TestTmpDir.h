#pragma once
// Scratch folder of one test process. ctest runs test cases as separate processes, many at once;
// each process gets its own folder below the test executable's tmp folder, so cases that pick the
// same file names never meet. Included in every test source by the build.
#ifdef __cplusplus
const char* skyvelaTestTmpDir();
#define SKYVELA_TEST_TMP_DIR (::skyvelaTestTmpDir())
#endif

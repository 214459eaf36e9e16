#pragma once

// While this is set no file or directory exists, so that text from a fuzzer cannot reach a real one.
extern bool nativeFilesHidden;

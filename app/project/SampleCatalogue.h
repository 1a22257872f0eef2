#pragma once

/// Lists the sample folders into sampleList and sampleCategoryCount: the pictures of
/// sampleDir()/colors ("Sample Color"), then the videos of sampleDir()/video ("Sample Video"),
/// each in file-name order ignoring letter case. Missing folders give no samples.
void loadSampleList();

#pragma once

// Initial tables of ConfigCipher as lower-case hexadecimal text, eight digits per word,
// most significant digit first: 18 subkey words and four S-boxes of 256 words.
namespace ConfigCipherTables {

extern const char* const kInitialSubkeys;
extern const char* const kInitialSBoxes[4];

} // namespace ConfigCipherTables

// Base64 -> AES-CBC with PKCS #7 padding -> upper-case hex, and back, through Crypto++ pipelines.
#include "hash_decrypt.h"

#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>

#include <cstring>
#include <exception>

#include "trace.h"

bool DecryptHash(const std::string& enciphered, std::string* out, const char* key, const char* iv) {
  out->clear();
  if (key == nullptr) key = kDefaultHashKey;
  if (iv == nullptr) iv = kDefaultHashIV;
  try {
    std::string ciphertext;
    CryptoPP::StringSource(enciphered, true,
                           new CryptoPP::Base64Decoder(new CryptoPP::StringSink(ciphertext)));
    // Whole blocks or nothing to decipher: refused here without setting up the cipher and
    // throwing through it, which a list of hostile entries would pay for each one.
    if (ciphertext.empty() || ciphertext.size() % CryptoPP::AES::BLOCKSIZE != 0) {
      ZVTrace("ciphertext length %u is not a multiple of block size", static_cast<unsigned>(ciphertext.size()));
      return false;
    }

    // A shorter iv string would have its 16 bytes read past its end: refuse it instead.
    const size_t iv_length = strnlen(iv, CryptoPP::AES::BLOCKSIZE);
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption decryption;
    decryption.SetKeyWithIV(reinterpret_cast<const CryptoPP::byte*>(key), std::strlen(key),
                            reinterpret_cast<const CryptoPP::byte*>(iv), iv_length);

    std::string plaintext;
    CryptoPP::StringSource(
        ciphertext, true,
        new CryptoPP::StreamTransformationFilter(decryption, new CryptoPP::StringSink(plaintext),
                                                 CryptoPP::StreamTransformationFilter::PKCS_PADDING));

    std::string hex;
    CryptoPP::StringSource(plaintext, true,
                           new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), /*uppercase=*/true));
    out->swap(hex);
    return true;
  } catch (const std::exception& e) {
    ZVTrace("%s", e.what());
    return false;
  }
}

bool EncryptHash(const std::string& plaintext, std::string* out, const char* key, const char* iv) {
  out->clear();
  if (key == nullptr) key = kDefaultHashKey;
  if (iv == nullptr) iv = kDefaultHashIV;
  try {
    const size_t iv_length = strnlen(iv, CryptoPP::AES::BLOCKSIZE);
    CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption encryption;
    encryption.SetKeyWithIV(reinterpret_cast<const CryptoPP::byte*>(key), std::strlen(key),
                            reinterpret_cast<const CryptoPP::byte*>(iv), iv_length);
    std::string text;
    CryptoPP::StringSource(
        plaintext, true,
        new CryptoPP::StreamTransformationFilter(
            encryption, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(text), /*insertLineBreaks=*/false),
            CryptoPP::StreamTransformationFilter::PKCS_PADDING));
    out->swap(text);
    return true;
  } catch (const std::exception& e) {
    ZVTrace("%s", e.what());
    return false;
  }
}

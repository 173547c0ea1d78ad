#pragma once

#include <string>

#include "support/TempFolder.h"

namespace corvane_test {

// A self-signed certificate for one host name and its key, made with the
// openssl program (found on PATH, so made before stand-in programs replace
// it) into PEM files of a temporary folder. Valid for a day.
class TestCertificate
{
public:
    explicit TestCertificate(const std::string& host);

    bool made() const { return mMade; }
    std::string certificate() const { return mFolder.file("certificate.pem"); }
    std::string key() const { return mFolder.file("key.pem"); }

private:
    TempFolder mFolder;
    bool mMade = false;
};

} // namespace corvane_test

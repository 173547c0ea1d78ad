/*
 * Writes a one-day self-signed P-256 certificate and key into the object's own temporary folder by
 * running openssl req in a child process.
 */
#include "support/TestCertificate.h"

#include "support/ChildProcess.h"

namespace corvane_test {

TestCertificate::TestCertificate(const std::string& host)
{
    // mFolder is already built here, so key() and certificate() name paths in it; success means
    // exit status 0.
    mMade = ChildProcess::run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                               "-nodes", "-keyout", key(), "-out", certificate(), "-days", "1", "-subj",
                               "/CN=" + host, "-addext", "subjectAltName=DNS:" + host}) == 0;
}

} // namespace corvane_test

#pragma once

#include "corvane/platform/services/HTTP.h"

#include <memory>
#include <string>

namespace vesk {

// A finished body. It shares the request's buffer, so handing out a result
// copies nothing and the bytes stay valid for as long as the result lives,
// whatever happens to the request.
class CurlHTTPResult final : public HTTP::Result
{
public:
    explicit CurlHTTPResult(std::shared_ptr<const std::string> body)
        : Result(body->c_str(), static_cast<uint32_t>(body->size() + 1)), mBody(std::move(body))
    {
    }

private:
    std::shared_ptr<const std::string> mBody;
};

} // namespace vesk

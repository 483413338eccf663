// The networking module: data buffers, worker threads, sockets with their
// asynchronous operations and event pump, and the HTTP/1.0 client.
#pragma once

#include "net/async_event.h"
#include "net/async_ops.h"
#include "net/data_buffer.h"
#include "net/http_request.h"
#include "net/socket.h"
#include "net/thread.h"
#include "net/url.h"

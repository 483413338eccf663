// Asynchronous events: the completion interfaces of the socket layer and the
// registry of event sources that the game's per-update pump drives. Every
// completion handler runs on the main thread, inside the pump.
#pragma once

#include "runtime/runtime.h"
#include "util/stack.h"

class c_Socket;
class c_DataBuffer;

class c_IAsyncEventSource : public virtual gc_interface {
public:
    virtual int p_UpdateAsyncEvents() = 0;
};

class c_IOnConnectComplete : public virtual gc_interface {
public:
    virtual int p_OnConnectComplete(bool connected, c_Socket* source) = 0;
};

class c_IOnSendComplete : public virtual gc_interface {
public:
    // count: bytes the system accepted, or -1 on a socket error.
    virtual int p_OnSendComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) = 0;
};

class c_IOnReceiveComplete : public virtual gc_interface {
public:
    // count: bytes received, 0 when the peer closed, -1 on a socket error.
    virtual int p_OnReceiveComplete(c_DataBuffer* data, int offset, int count, c_Socket* source) = 0;
};

typedef c_StackT<c_IAsyncEventSource> c_Stack3;

// [SECTION] Event sources (main thread; both are collector roots)
// The active sources, in the order added. A socket leaves once it is closed
// and its last completion has been delivered.
extern c_Stack3* bb_asyncevent__sources;
// The source being updated; null outside the pump.
extern c_IAsyncEventSource* bb_asyncevent__current;

// Start values and roots of the module.
void bb_asyncevent_init();
// Adds a source ("Async event source is already active" if it is listed).
int bb_asyncevent_AddAsyncEventSource(c_IAsyncEventSource* source);
// Removes every occurrence of source; removing the source being updated lets
// the pump go on with the one that followed it.
int bb_asyncevent_RemoveAsyncEventSource(c_IAsyncEventSource* source);
// Updates every source once; returns at once when called from inside itself.
int bb_asyncevent_UpdateAsyncEvents();

#pragma once

// The one way to run work off the UI thread and come back.
//
//   ReplyChannel / ReplyChannelOwner  the owner context: an object that sends work away keeps a
//                                     ReplyChannelOwner; replies run on its thread, and once it has
//                                     gone they are dropped.
//   ThreadReply<T>                    the pending value, awaitable, with callbacks.
//   runInPool<T>(owner, work)         work on the shared thread pool (runInPool<T, AtTheEnd::dropped>:
//                                     work the program's end stops and does not wait for).
//   runInSlices(owner, step)          long work on the owner's own thread, a slice per turn of its
//                                     event loop, so that its window keeps answering meanwhile.
//   ReplySender<T>                    the same for work posted to a thread of one's own.
//   WorkerThread                      a thread of one's own with a queue (database, previews).
//   runUnawaited(task, what)          starts a coroutine nobody waits for; logs its failure.
//   asResultFuture(reply)             a reply as the waiter of an action.
//
// One policy for a reply whose owner has gone (its channel closed): a callback given to onDone
// never runs, and a coroutine waiting for the reply is resumed with ReplyDroppedExcept (as an
// immediate task after the close), so it never stays suspended holding its frame. The method
// channel fails a call whose window closed the same way.
//
// Coroutine rules (g++ 12 and our lifetimes):
// 1. Never co_await a temporary: name the awaited reply, task or future first
//    (`ThreadReply<void> written = runInPool<void>(...); co_await written;`). g++ 12 destroys a
//    lambda or braced temporary of a co_await expression twice.
// 2. co_return a local, not a member (g++ 12 moves out of a member named in co_return).
// 3. A member coroutine checks its owner's life token (LifeTracked::lifeToken) after each
//    co_await before it touches a member, or it is a free function over shared or weak pointers.
//    A resumed waiter of a dropped reply throws: code after the co_await does not run, but catch
//    blocks and destructors of the frame do, and must not touch a dead owner either.
// 4. An asynchronous action whose second call would silently reuse the first call's parameters
//    (IActionAsync runs one call at a time and joins later calls to it) is never shared between
//    callers: each caller makes its own.
// 5. Nothing the event loop calls may throw into it: a started-and-forgotten coroutine goes through
//    runUnawaited.

#include "core/async/reply_channel.h"
#include "core/async/run_in_pool.h"
#include "core/async/run_in_slices.h"
#include "core/async/run_unawaited.h"
#include "core/async/thread_reply.h"
#include "core/async/worker_thread.h"

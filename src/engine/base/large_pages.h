#pragma once

namespace quorvel {

/// Keeps the C heap in large pages, where the system offers them.
///
/// A crowd's components lie in many small blocks spread over the heap. With small pages, the addresses that a frame
/// touches span far more pages than the processor keeps translations for, and much of a frame goes to looking pages
/// up; one large page covers what five hundred small ones do.
namespace LargePages {

/// Asks for large pages under the heap as it is, and under the table that every handle's test reads, and leaves the
/// heap room to grow in large steps. Once in a process; later calls only `Extend`.
void Start();
/// Asks for large pages under the part of the heap that has grown since the last call. Cheap when it has not grown.
void Extend();
/// Whether the heap has asked for large pages, and the system took the request.
bool InUse();

}  // namespace LargePages

}  // namespace quorvel

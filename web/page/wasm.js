// The program's WebAssembly: finish.mjs puts it in the page gzipped, as
// base64 of its own outside the script, so that the browser has a third of
// the text to decode and parse before the script, the script it checks
// against its hash is small, and the program compiles as it unpacks, while
// the page sets itself up.

export const compiling = (() => {
  const data = document.getElementById('keltun-wasm');
  const text = data.textContent;
  data.remove();
  // Older browsers lack fromBase64.
  const packed = Uint8Array.fromBase64
    ? Uint8Array.fromBase64(text)
    : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  // A stream of its own, not a Blob's: a Blob's bytes go through the browser
  // process and back.
  const unpacked = () =>
    new ReadableStream({
      start(c) {
        c.enqueue(packed);
        c.close();
      },
    }).pipeThrough(new DecompressionStream('gzip'));
  // Browsers from before 2023 cannot unpack it: say so rather than stop silently.
  if (typeof DecompressionStream !== 'function') {
    return Promise.reject(new Error('this browser is too old to unpack the program (it has no DecompressionStream)'));
  }
  if (WebAssembly.compileStreaming) {
    return WebAssembly.compileStreaming(new Response(unpacked(), { headers: { 'Content-Type': 'application/wasm' } }));
  }
  return new Response(unpacked()).arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
})();

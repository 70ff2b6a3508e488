// The program's WebAssembly: finish.mjs puts it in the page as base64 of its
// own, outside the script, so that it compiles while the page sets itself
// up, and the script the browser parses and checks against its hash is small.

const compiling = (() => {
  const data = document.getElementById('keltun-wasm');
  const text = data.textContent;
  data.remove();
  // Older browsers lack fromBase64.
  const bytes = Uint8Array.fromBase64
    ? Uint8Array.fromBase64(text)
    : Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  return WebAssembly.compile(bytes);
})();

// ESLint over the page, its tests, the bench and the build's scripts
// (scripts/lint.sh runs it). BrowserDisk.js is emscripten's library form,
// macros and all, not plain JavaScript.
import js from '@eslint/js';
import globals from 'globals';

export default [
  { ignores: ['BrowserDisk.js'] },
  js.configs.recommended,
  {
    // A catch that only says why it ignores the error keeps its binding:
    // emscripten's minifier of this era cannot read `catch {`.
    rules: { 'no-unused-vars': ['error', { caughtErrors: 'none' }] },
  },
  {
    files: ['page/**/*.js'],
    languageOptions: {
      sourceType: 'module',
      // The page runs inside emscripten's script, beside these.
      globals: { ...globals.browser, Module: 'readonly', HEAPU8: 'readonly' },
    },
  },
  {
    // Node scripts; the tests' and the bench's callbacks run in the page.
    files: ['**/*.mjs', 'eslint.config.js'],
    languageOptions: { sourceType: 'module', globals: { ...globals.node, ...globals.browser, Module: 'readonly' } },
  },
];

// The test page: the shipped one with the browser tests' hooks handed in.
import { startPage } from './page.js';
import { makeTestHooks } from './testhooks.js';

startPage(makeTestHooks());

// The shipped page.
import { startPage } from './page.js';

startPage(null);

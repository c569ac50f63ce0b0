// Favourite dishes of cards 12 to 23.

#include "tools/cards/card_content.h"

namespace cards {

// Returns a hand-written table of twelve dishes as a new vector, so each caller owns its own copy.
// An entry holds, in this order, a title, a Dish value, one text with duration and yield, the
// ingredients as pairs of name and quantity, and the preparation as a single marked-up string.
// Nothing is computed or checked here, and no entry carries its card number. Position is therefore
// all that places a dish: adding or dropping one in the middle shifts those after it. Twelve
// entries fill the inclusive range 12 to 23 (23 - 12 + 1 = 12).
std::vector<Recipe> recipesPart2() {
  using enum Dish;
  // The five step literals of an entry have no comma between them, so they join into one string; a
  // stray comma would start another field. Each step but the last ends in \n, and its number is
  // typed in the text, so a new step means renumbering the rest. Quantities are text too: "50 cl",
  // "¼" and "pour la cuisson" all occur. Some numbers repeat across fields, as Chakchouka's 4 eggs
  // and the 4 hollows of its step 3. The longest list, Poulet DG, has 10 ingredients, as many as
  // kIngredientRows in make_album_scene.cpp accepts.
  return {
      {"Pastéis de nata", CustardTarts, "1 h · 12 pastéis",
       {{"Pâte feuilletée", "1 rouleau"}, {"Lait", "50 cl"}, {"Jaunes d'œufs", "6"}, {"Sucre", "150 g"}, {"Farine", "40 g"},
        {"Bâton de cannelle", "1"}, {"Zeste de citron", "1"}},
       "<b>1.</b> Demande à un adulte de préchauffer le four à 250 °C.\n"
       "<b>2.</b> Roule la pâte feuilletée, coupe 12 tranches et étale-les dans des moules à muffins.\n"
       "<b>3.</b> Chauffe le lait avec la cannelle et le zeste, puis, hors du feu, mélange-le avec le sucre, la farine et les jaunes.\n"
       "<b>4.</b> Remets sur feu doux en fouettant jusqu'à ce que la crème épaississe.\n"
       "<b>5.</b> Remplis les moules et fais cuire 15 minutes : le dessus doit avoir des taches caramel."},
      {"Empanadas à la viande", Empanadas, "1 h 15 · 12 empanadas",
       {{"Disques de pâte à empanadas", "12"}, {"Bœuf haché", "400 g"}, {"Oignons", "2"}, {"Poivron rouge", "1"},
        {"Œufs durs", "2"}, {"Olives vertes", "12"}, {"Paprika", "1 c. à café"}, {"Cumin", "1 pincée"}, {"Jaune d'œuf", "1"}},
       "<b>1.</b> Fais revenir les oignons et le poivron hachés, puis ajoute la viande et les épices. Laisse refroidir.\n"
       "<b>2.</b> Ajoute les œufs durs coupés en dés et les olives.\n"
       "<b>3.</b> Pose une cuillerée de farce sur chaque disque, plie en demi-lune et pince le bord pour faire une jolie tresse.\n"
       "<b>4.</b> Badigeonne de jaune d'œuf.\n"
       "<b>5.</b> Avec un adulte, fais cuire 20 minutes à 200 °C."},
      {"Poulet DG", ChickenPlantain, "1 h 15 · 4 personnes",
       {{"Poulet en morceaux", "1 kg"}, {"Bananes plantains mûres", "4"}, {"Carottes", "3"}, {"Haricots verts", "200 g"},
        {"Poivron vert", "1"}, {"Tomates", "2"}, {"Oignons", "2"}, {"Ail", "2 gousses"}, {"Huile", "pour la cuisson"},
        {"Sel", "1 pincée"}},
       "<b>1.</b> Fais dorer le poulet avec l'ail et un oignon, puis ajoute un verre d'eau et laisse cuire 30 minutes.\n"
       "<b>2.</b> Un adulte coupe les plantains en rondelles et les fait frire jusqu'à ce qu'ils soient dorés.\n"
       "<b>3.</b> Coupe les carottes, les haricots, le poivron, les tomates et l'autre oignon.\n"
       "<b>4.</b> Ajoute les légumes au poulet et laisse mijoter 15 minutes.\n"
       "<b>5.</b> Mélange délicatement les plantains juste avant de servir."},
      {"Mafé au bœuf", PeanutStew, "1 h 30 · 6 personnes",
       {{"Bœuf en cubes", "800 g"}, {"Pâte d'arachide", "200 g"}, {"Concentré de tomate", "2 c. à soupe"}, {"Oignons", "2"},
        {"Carottes", "3"}, {"Patate douce", "1"}, {"Chou vert", "¼"}, {"Riz", "400 g"}, {"Huile", "2 c. à soupe"}},
       "<b>1.</b> Avec un adulte, fais revenir la viande et les oignons dans l'huile.\n"
       "<b>2.</b> Ajoute le concentré de tomate et 1 litre d'eau chaude.\n"
       "<b>3.</b> Délaye la pâte d'arachide dans un peu de bouillon et verse-la dans la marmite.\n"
       "<b>4.</b> Ajoute les légumes en morceaux et laisse mijoter 1 heure en remuant de temps en temps.\n"
       "<b>5.</b> Sers bien chaud avec du riz."},
      {"Chorba", Soup, "1 h 15 · 6 personnes",
       {{"Agneau ou poulet en morceaux", "500 g"}, {"Tomates", "3"}, {"Oignon", "1"}, {"Pois chiches cuits", "200 g"},
        {"Vermicelles", "100 g"}, {"Concentré de tomate", "1 c. à soupe"}, {"Coriandre fraîche", "1 bouquet"},
        {"Menthe séchée", "1 c. à café"}, {"Citron", "1"}},
       "<b>1.</b> Fais revenir la viande et l'oignon haché dans une marmite.\n"
       "<b>2.</b> Ajoute les tomates mixées, le concentré et 2 litres d'eau. Laisse cuire 45 minutes.\n"
       "<b>3.</b> Ajoute les pois chiches et les vermicelles, puis laisse cuire 10 minutes.\n"
       "<b>4.</b> Parsème de coriandre et de menthe.\n"
       "<b>5.</b> Sers avec un quartier de citron."},
      {"Chakchouka", EggsInSauce, "35 min · 4 personnes",
       {{"Œufs", "4"}, {"Poivrons", "2"}, {"Tomates", "4"}, {"Oignon", "1"}, {"Ail", "2 gousses"}, {"Cumin", "1 c. à café"},
        {"Huile d'olive", "3 c. à soupe"}, {"Persil", "1 petit bouquet"}},
       "<b>1.</b> Fais revenir l'oignon et les poivrons en lamelles dans l'huile d'olive.\n"
       "<b>2.</b> Ajoute l'ail, le cumin et les tomates coupées, puis laisse compoter 15 minutes.\n"
       "<b>3.</b> Creuse 4 petits trous dans la sauce et casse un œuf dans chacun.\n"
       "<b>4.</b> Couvre et laisse cuire 5 minutes : le blanc doit être cuit, le jaune encore coulant.\n"
       "<b>5.</b> Parsème de persil et sers avec du pain."},
      {"Rösti", Rosti, "40 min · 4 personnes",
       {{"Pommes de terre", "1 kg"}, {"Beurre", "40 g"}, {"Sel", "1 pincée"}, {"Crème aigre", "4 c. à soupe"},
        {"Ciboulette", "1 petit bouquet"}},
       "<b>1.</b> Fais cuire les pommes de terre avec leur peau 15 minutes, puis laisse-les refroidir.\n"
       "<b>2.</b> Épluche-les et râpe-les avec une grosse râpe.\n"
       "<b>3.</b> Fais fondre le beurre dans une poêle, ajoute les pommes de terre salées et tasse-les en galette.\n"
       "<b>4.</b> Laisse dorer 10 minutes de chaque côté. Un adulte t'aide à la retourner avec une assiette.\n"
       "<b>5.</b> Sers avec la crème aigre et la ciboulette."},
      {"Poffertjes", MiniPancakes, "45 min · 4 personnes",
       {{"Farine", "250 g"}, {"Lait tiède", "35 cl"}, {"Œufs", "2"}, {"Levure de boulanger", "10 g"}, {"Sucre", "1 c. à soupe"},
        {"Beurre", "50 g"}, {"Sucre glace", "pour saupoudrer"}},
       "<b>1.</b> Délaye la levure dans le lait tiède avec le sucre.\n"
       "<b>2.</b> Mélange la farine, les œufs et le lait jusqu'à obtenir une pâte lisse.\n"
       "<b>3.</b> Laisse reposer 30 minutes : la pâte fait des bulles.\n"
       "<b>4.</b> Avec un adulte, verse de petites cuillerées dans une poêle beurrée et retourne-les quand elles dorent.\n"
       "<b>5.</b> Sers avec un morceau de beurre et beaucoup de sucre glace."},
      {"Boulettes suédoises", Meatballs, "50 min · 4 personnes",
       {{"Viande hachée", "500 g"}, {"Chapelure", "50 g"}, {"Lait", "10 cl"}, {"Œuf", "1"}, {"Oignon", "1"}, {"Beurre", "30 g"},
        {"Crème", "20 cl"}, {"Pommes de terre", "800 g"}, {"Confiture d'airelles", "4 c. à soupe"}},
       "<b>1.</b> Mélange la chapelure et le lait, puis ajoute la viande, l'œuf et l'oignon râpé.\n"
       "<b>2.</b> Roule de petites boulettes entre tes mains mouillées.\n"
       "<b>3.</b> Un adulte les fait dorer dans le beurre, puis ajoute la crème pour faire une sauce.\n"
       "<b>4.</b> Fais cuire les pommes de terre et écrase-les en purée.\n"
       "<b>5.</b> Sers les boulettes avec la purée et un peu de confiture d'airelles."},
      {"Gaufres en cœur", HeartWaffles, "30 min · 8 gaufres",
       {{"Farine", "250 g"}, {"Œufs", "3"}, {"Lait", "40 cl"}, {"Beurre fondu", "75 g"}, {"Sucre", "2 c. à soupe"},
        {"Cardamome", "1 pincée"}, {"Confiture de framboises", "pour servir"}},
       "<b>1.</b> Fouette les œufs et le sucre jusqu'à ce que le mélange mousse.\n"
       "<b>2.</b> Ajoute la farine et la cardamome, puis le lait petit à petit.\n"
       "<b>3.</b> Incorpore le beurre fondu.\n"
       "<b>4.</b> Avec un adulte, cuis la pâte dans un gaufrier à cœurs.\n"
       "<b>5.</b> Sers avec une cuillerée de confiture."},
      {"Tartines danoises", OpenSandwiches, "20 min · 4 personnes",
       {{"Pain de seigle", "8 tranches"}, {"Beurre", "40 g"}, {"Œufs durs", "4"}, {"Concombre", "1"}, {"Saumon fumé", "150 g"},
        {"Radis", "6"}, {"Fromage frais", "100 g"}, {"Aneth", "1 petit bouquet"}},
       "<b>1.</b> Beurre les tranches de pain de seigle.\n"
       "<b>2.</b> Avec un adulte, coupe les œufs, le concombre et les radis en rondelles.\n"
       "<b>3.</b> Étale du fromage frais sur la moitié des tartines et garnis-les de concombre et de saumon.\n"
       "<b>4.</b> Garnis les autres d'œuf et de radis.\n"
       "<b>5.</b> Décore avec de l'aneth : à toi de créer le plus beau dessin !"},
      {"Ragoût irlandais", Stew, "2 h · 6 personnes",
       {{"Agneau en morceaux", "800 g"}, {"Pommes de terre", "1 kg"}, {"Carottes", "4"}, {"Oignons", "2"}, {"Poireau", "1"},
        {"Bouillon", "1 l"}, {"Thym", "2 branches"}, {"Persil", "1 petit bouquet"}},
       "<b>1.</b> Avec un adulte, coupe les légumes en gros morceaux.\n"
       "<b>2.</b> Fais dorer la viande dans une cocotte, puis ajoute les oignons et le poireau.\n"
       "<b>3.</b> Ajoute les carottes, la moitié des pommes de terre, le thym et le bouillon.\n"
       "<b>4.</b> Laisse mijoter 1 heure 30 à feu doux ; ajoute le reste des pommes de terre pour la dernière demi-heure.\n"
       "<b>5.</b> Parsème de persil et sers dans de grands bols."},
  };
}

}  // namespace cards
